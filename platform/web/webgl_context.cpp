// Pixel formats, GL contexts and presentation from WebGL 1.
#include "web_backend.h"

#include <emscripten/emscripten.h>

#include "webgl11.h"

// The line over the canvas while its context is lost, in the visitor's
// words (the page's tessavorWord); if the browser does not give the context
// back, the line says so.
// Emptied, never hidden, so that a screen reader hears it when it speaks.
EM_JS(void, showContextLost, (int lost), {
    var line = document.getElementById('lost');
    clearTimeout(Module.tessavorLostTimer);
    if (!line)
        return;
    if (!lost) {
        line.removeAttribute('data-w');
        line.textContent = "";
        return;
    }
    line.setAttribute('data-w', 'page.lost');
    line.textContent = tessavorWord('page.lost');
    console.log('tessavor: the WebGL context is lost; waiting for the browser to give it back');
    Module.tessavorLostTimer = setTimeout(function() {
        line.setAttribute('data-w', 'page.lost-for-good');
        line.textContent = tessavorWord('page.lost-for-good');
    }, 5000);
});

// Browsers take contexts away (a background tab on a phone, a GPU reset).
// Asking to keep it (preventDefault, the callback's true) lets the browser
// give it back; the subset then builds what it holds again and sets the
// program's raster state, and the program, which went on running, never
// knows. The restored canvas is empty, as a window is when it is shown
// again, and is painted at once: a paused page, which draws no tick, too.
static EM_BOOL onContextLost(int, const void*, void*)
{
    gl11ContextLost();
    showContextLost(1);
    return EM_TRUE;
}

static EM_BOOL onContextRestored(int, const void*, void*)
{
    if (!gl11ContextRestored()) {
        reportError("the browser gave the WebGL context back, but the picture cannot be drawn on it again");
        return EM_TRUE;
    }
    showContextLost(0);
    if (webBackend.window != nullptr)
        windowExposed(webBackend.window);
    wakeLoop();
    return EM_TRUE;
}

// The page makes the canvas's context as it is read (index.html), in the one
// pixel format it offers, so that the browser's GPU process makes it before
// it rasterises the page's text; asking for it here is given that one.
static EMSCRIPTEN_WEBGL_CONTEXT_HANDLE adoptContext()
{
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 1;
    a.minorVersion = 0;
    // The subset draws with WebGL 1 alone. Left on, every extension the
    // browser offers is asked for, each one a wait on the GPU process
    // before the first frame.
    a.enableExtensionsByDefault = false;
    return emscripten_webgl_create_context(canvasSelector, &a);
}

// The bits the page read as it made the context, while the GPU process had
// nothing else to do: read now, each would wait for it.
EM_JS(void, formatBits, (int* depth, int* stencil), {
    var bits = GLctx.tessavorBits || [GLctx.getParameter(GLctx.DEPTH_BITS), GLctx.getParameter(GLctx.STENCIL_BITS)];
    HEAP32[depth >> 2] = bits[0];
    HEAP32[stencil >> 2] = bits[1];
});

// A canvas has one WebGL context; what its format really has is the page's
// to say. The program's request is the core's to judge against it.
bool backendSetPixelFormat(HWND window, const PIXELFORMATDESCRIPTOR&, BackendFormat* format)
{
    if (!bindCanvas(window, "SetPixelFormat"))
        return false;
    // The drawing buffer is made at the size the canvas is shown, not the
    // canvas's default 300 x 150, which would be made and then made again.
    fitCanvas();

    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = adoptContext();
    if (gl <= 0) {
        reportError("SetPixelFormat: the browser gives this page no WebGL, which the picture needs");
        return false;
    }
    emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_FALSE, onContextRestored);
    emscripten_webgl_make_context_current(gl);
    int depth = 0, stencil = 0;
    formatBits(&depth, &stencil);
    emscripten_webgl_make_context_current(0);
    *format = {new BackendContext{gl, false, depth, stencil}, depth, stencil, "the browser's WebGL"};
    return true;
}

BackendContext* backendCreateContext(HWND)
{
    reportError("wglCreateContext: the canvas has one WebGL context, and it is taken");
    return nullptr;
}

bool backendMakeCurrent(HWND, BackendContext* context)
{
    if (context == nullptr) {
        emscripten_webgl_make_context_current(0);
        return true;
    }
    if (emscripten_webgl_make_context_current(context->gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        reportError("wglMakeCurrent: the WebGL context cannot be made current");
        return false;
    }
    // The GL 1.1 calls the program makes are drawn with what the subset
    // sets up on the context the first time it is current.
    if (!context->started && !(context->started = gl11Start(context->depthBits, context->stencilBits))) {
        reportError("wglMakeCurrent: this WebGL cannot run the program's OpenGL 1.1 calls");
        return false;
    }
    return true;
}

void backendDeleteContext(BackendContext* context)
{
    emscripten_webgl_destroy_context(context->gl);
    delete context;
}

// SwapBuffers flushes first, as on Windows, so a frame that ends on a draw
// still batched in the subset shows that draw; the browser then composites
// the canvas when the loop next yields. The subset learns at the first
// whether its shaders could be made on this WebGL.
bool backendPresent(HWND)
{
    if (gl11Present())
        return true;
    reportError("SwapBuffers: this WebGL cannot run the program's OpenGL 1.1 calls");
    return false;
}
