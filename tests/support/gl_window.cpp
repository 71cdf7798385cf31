#include "gl_window.h"

#include "render/gl.h"
#include "render/renderer.h"
#include "shell/pixel_format.h"
#include "test_window.h"
#include "view/view_state.h"

// The renderer presents to this; the shell that normally owns it is not linked.
HDC hDC;

namespace glwin {

static HWND shown;
static HGLRC context;
static int windowWidth, windowHeight;

void close()
{
    if (context) {
        wglMakeCurrent(NULL, NULL);
        wglDeleteContext(context);
        context = NULL;
    }
    if (shown) {
        DestroyWindow(shown);
        shown = NULL;
    }
    hDC = NULL;
    windowWidth = windowHeight = 0;
}

bool open(int width, int height)
{
    if (shown == NULL || width != windowWidth || height != windowHeight) {
        close();
        // Without a window manager the outer size is the client size.
        shown = testwin::makeWindow("TessavorTestWindow", DefWindowProcA, "Tessavor test", 0, 0, width, height);
        if (shown == NULL)
            return false;
        hDC = GetDC(shown);
        if (hDC == NULL || !setupPixelFormat(hDC))
            return false;
        context = wglCreateContext(hDC);
        if (context == NULL || !wglMakeCurrent(hDC, context))
            return false;
        ShowWindow(shown, SW_SHOW);
        RECT rect;
        if (!GetClientRect(shown, &rect) || rect.right != width || rect.bottom != height) {
            close();
            return false;
        }
        windowWidth = width;
        windowHeight = height;
    }
    viewState.viewportWidth = width;
    viewState.viewportHeight = height;
    initGL();
    return true;
}

HWND window() { return shown; }

Frame readFrame()
{
    Frame f;
    f.width = windowWidth;
    f.height = windowHeight;
    f.rgba.resize(std::size_t(f.width) * f.height * 4);
    // Mesa's software rasteriser under Xvfb keeps the back buffer as it was
    // presented (the swap copies it to the window), while reading the front
    // buffer gives black. The back buffer also does not depend on other
    // windows on the display covering this one.
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

Rgb Frame::at(int x, int y) const
{
    const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

picture::Shot Frame::shot() const
{
    picture::Shot s;
    s.width = width;
    s.height = height;
    s.rgb.resize(std::size_t(3) * width * height);
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            const Rgb p = at(column, height - 1 - row);
            unsigned char* out = &s.rgb[3 * (std::size_t(row) * width + column)];
            out[0] = std::uint8_t(p.r);
            out[1] = std::uint8_t(p.g);
            out[2] = std::uint8_t(p.b);
        }
    return s;
}

}  // namespace glwin
