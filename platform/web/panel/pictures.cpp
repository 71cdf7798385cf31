// The panel's pictures. WebGL 1 cannot read a stencil buffer back, so the
// mark is shown by drawing: a second framebuffer shares the depth and
// stencil buffer of the one the frame is drawn again into, and a white quad
// over the whole of it, through the stencil test, lands where the stencil
// is not 0. Each picture is copied into an atlas, read back in one piece.
#include "pictures.h"

#include "replay.h"
#include "webgl11.h"

#include <GL/gl.h>
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <initializer_list>

static struct {
    GLuint frame = 0, mark = 0;               // framebuffers
    GLuint colour = 0, marked = 0;            // their colour textures
    GLuint depthStencil = 0;                  // the renderbuffer they share
    int width = 0, height = 0;
    GLuint atlas = 0, atlasColour = 0;        // the pictures side by side
    int atlasWidth = 0, atlasHeight = 0;
    int pictures = 0;                         // kept there, 0 once read
} target;

// A colour texture of 8 bits a channel: RGB, as the canvas is, whose missing
// alpha reads as 1 to blending and to the page.
static void colourTexture(GLuint texture, int width, int height)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glBindTexture(GL_TEXTURE_2D, 0);
}

// After makeTarget, which finds a lost context.
static bool makeAtlas(int width, int height)
{
    if (target.atlas == 0 || !emscripten_glIsFramebuffer(target.atlas)) {
        emscripten_glGenFramebuffers(1, &target.atlas);
        emscripten_glGenTextures(1, &target.atlasColour);
        target.atlasWidth = 0;
    }
    if (target.atlasWidth == width && target.atlasHeight == height)
        return true;
    colourTexture(target.atlasColour, width, height);
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, target.atlas);
    emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.atlasColour, 0);
    const bool complete = emscripten_glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.atlasWidth = complete ? width : 0;
    target.atlasHeight = complete ? height : 0;
    return complete;
}

// The framebuffer bound now into place `slot` of the atlas.
static void keep(int slot)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, target.atlasColour);
    emscripten_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, slot * target.width, 0, 0, 0, target.width, target.height);
    emscripten_glBindTexture(GL_TEXTURE_2D, 0);
}

static bool makeTarget(int width, int height)
{
    // A context lost and restored has none of them any more.
    const bool kept = target.frame != 0 && emscripten_glIsFramebuffer(target.frame);
    if (kept && target.width == width && target.height == height)
        return true;
    // WebGL 1 has depth and stencil together as a format of its own, and
    // colour of 8 bits a channel only as a texture.
    const GLenum depthStencil = 0x84F9, depthStencilAttachment = 0x821A;
    if (!kept) {
        emscripten_glGenFramebuffers(1, &target.frame);
        emscripten_glGenFramebuffers(1, &target.mark);
        emscripten_glGenTextures(1, &target.colour);
        emscripten_glGenTextures(1, &target.marked);
        emscripten_glGenRenderbuffers(1, &target.depthStencil);
    }
    for (GLuint texture : {target.colour, target.marked})
        colourTexture(texture, width, height);
    emscripten_glBindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
    emscripten_glRenderbufferStorage(GL_RENDERBUFFER, depthStencil, width, height);
    emscripten_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLuint colours[2] = {target.colour, target.marked};
    const GLuint framebuffers[2] = {target.frame, target.mark};
    bool complete = true;
    for (int k = 0; k < 2; k++) {
        emscripten_glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[k]);
        emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colours[k], 0);
        emscripten_glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthStencilAttachment, GL_RENDERBUFFER,
                                             target.depthStencil);
        complete = complete && emscripten_glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.width = complete ? width : 0;
    target.height = complete ? height : 0;
    return complete;
}

// Draws the mark into the second framebuffer, which is left bound, with the
// subset's own calls over the program's viewport, which is what the frame
// covered; the state is put back after.
static void drawMark()
{
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, target.mark);
    for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_LIGHTING, GL_CLIP_PLANE0, GL_STENCIL_TEST})
        glDisable(cap);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glFlush();
}

bool drawPictures(const Gl11Frame& frame, int width, int height, const int* stops, const unsigned* buffers, int count,
                  void (*seen)(int stop, const Gl11State& state))
{
    int bufferWidth = 0, bufferHeight = 0;
    emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &bufferWidth, &bufferHeight);
    width = width < bufferWidth ? width : bufferWidth;
    height = height < bufferHeight ? height : bufferHeight;
    int pictures = 0;
    for (int stop = 0; stop < count; stop++)
        pictures += (buffers[stop] & pictureColour ? 1 : 0) + (buffers[stop] & pictureStencil ? 1 : 0);
    if (width <= 0 || height <= 0 || !makeTarget(width, height) || !makeAtlas(pictures * width, height))
        return false;

    const bool calling = panelCalling;
    panelCalling = true;
    const Gl11State live = gl11Snapshot();
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, target.frame);
    gl11DrawScale(double(width) / bufferWidth);
    gl11Restore(frame.start);
    int next = 0, slot = 0;
    for (int stop = 0; stop < count; stop++) {
        for (; next <= stops[stop] && next < int(frame.calls.size()); next++)
            replayCall(frame.calls[size_t(next)]);
        const Gl11State here = gl11Snapshot();
        seen(stop, here);
        if (buffers[stop] & pictureColour)
            keep(slot++);
        if (buffers[stop] & pictureStencil) {
            drawMark();
            keep(slot++);
            emscripten_glBindFramebuffer(GL_FRAMEBUFFER, target.frame);
            gl11Restore(here);
        }
    }
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl11DrawScale(1);
    gl11Restore(live);
    panelCalling = calling;
    target.pictures = pictures;
    return true;
}

bool readPictures(void (*read)(int pictures, int width, int height))
{
    // A context lost and restored since has no atlas any more.
    if (target.pictures == 0 || !emscripten_glIsFramebuffer(target.atlas))
        return false;
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, target.atlas);
    read(target.pictures, target.atlasWidth / target.pictures, target.atlasHeight);
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.pictures = 0;
    return true;
}
