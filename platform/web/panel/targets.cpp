// The panel's framebuffers, as targets.h says.
#include "targets.h"

#include <webgl/webgl1.h>

// A colour texture of 8 bits a channel: RGB, as the canvas is, whose missing
// alpha reads as 1 to blending and to the page.
static void colourTexture(GLuint texture, int width, int height)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // A texture of any size can be sampled in WebGL 1 only clamped and
    // without mipmaps.
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    emscripten_glBindTexture(GL_TEXTURE_2D, 0);
}

// Ties the textures and renderbuffer to `framebuffer` and says whether WebGL will draw into the
// result. A `depthStencil` of 0 leaves it with colour alone, as the atlas has it. The canvas is
// bound again either way.
static bool attach(GLuint framebuffer, GLuint colour, GLuint depthStencil)
{
    // WebGL 1 has depth and stencil together as an attachment of its own.
    const GLenum depthStencilAttachment = 0x821A;
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (depthStencil != 0)
        emscripten_glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthStencilAttachment, GL_RENDERBUFFER, depthStencil);
    const bool complete = emscripten_glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

bool makeTarget(FrameTarget& target, int width, int height)
{
    const bool kept = target.frame != 0 && emscripten_glIsFramebuffer(target.frame);
    if (kept && target.width == width && target.height == height)
        return true;
    if (!kept) {
        emscripten_glGenFramebuffers(1, &target.frame);
        emscripten_glGenTextures(1, &target.colour);
        emscripten_glGenRenderbuffers(1, &target.depthStencil);
    }
    colourTexture(target.colour, width, height);
    const GLenum depthStencil = 0x84F9;
    emscripten_glBindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
    emscripten_glRenderbufferStorage(GL_RENDERBUFFER, depthStencil, width, height);
    emscripten_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const bool complete = attach(target.frame, target.colour, target.depthStencil);
    target.width = complete ? width : 0;
    target.height = complete ? height : 0;
    return complete;
}
