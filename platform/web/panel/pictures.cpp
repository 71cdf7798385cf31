// The inspector's pictures: a kept frame drawn again, without the calls
// held back from it, into framebuffers of the panel's own; each picture is
// copied into an atlas, read back in one piece.
#include "pictures.h"

#include "replay.h"
#include "targets.h"
#include "webgl11.h"

#include <GL/gl.h>
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

static FrameTarget target;
static Atlas atlas;

static bool keepsStencil(const Gl11Frame& frame)
{
    for (int i : frame.heldBack)
        if (frame.calls[size_t(i)].name == gl11Clear && (unsigned(frame.calls[size_t(i)].args[0]) & GL_STENCIL_BUFFER_BIT))
            return true;
    return false;
}

// The framebuffer bound now into place `slot` of the atlas.
static void keep(int slot)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, atlas.colour);
    emscripten_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, slot * target.width, 0, 0, 0, target.width, target.height);
    emscripten_glBindTexture(GL_TEXTURE_2D, 0);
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
    if (width <= 0 || height <= 0 || !makeTarget(target, width, height) ||
        !makeAtlas(atlas, pictures * width, height))
        return false;

    const bool calling = panelCalling;
    panelCalling = true;
    const Gl11State live = gl11Snapshot();
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, target.frame);
    // Until the frame clears them, its buffers show as empty, not as what
    // the last frame drawn again here left; the state is set again below.
    // A frame whose stencil clear is held back keeps the stencil, as a
    // window's keeps the marks of the frames before.
    emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    emscripten_glClearColor(0, 0, 0, 1);
    emscripten_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (keepsStencil(frame) ? 0 : GL_STENCIL_BUFFER_BIT));
    gl11DrawScale(double(width) / bufferWidth);
    gl11Restore(frame.start);
    int next = 0, slot = 0;
    for (int stop = 0; stop < count; stop++) {
        for (; next <= stops[stop] && next < int(frame.calls.size()); next++)
            if (!heldBack(frame, next))
                replayCall(frame.calls[size_t(next)]);
        const Gl11State here = gl11Snapshot();
        seen(stop, here);
        if (buffers[stop] & pictureColour)
            keep(slot++);
        if (buffers[stop] & pictureStencil) {
            drawMark(target.mark);
            keep(slot++);
            emscripten_glBindFramebuffer(GL_FRAMEBUFFER, target.frame);
            gl11Restore(here);
        }
    }
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl11DrawScale(1);
    gl11Restore(live);
    panelCalling = calling;
    atlas.pictures = pictures;
    return true;
}

bool readPictures(void (*read)(int pictures, int width, int height))
{
    return readAtlas(atlas, read);
}
