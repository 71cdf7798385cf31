// The raster layer over WebGL 1: the triangles the pipeline has
// lit and transformed are drawn by a shader that only passes them through;
// what was made with clip plane 0 on goes through a second one that also
// drops fragments on the plane's far side. Keeping the discard out of every
// other draw lets the rasteriser test depth before it shades.
#include "raster.h"

#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <cmath>
#include <cstddef>

// What the layer holds on one WebGL context. It keeps no drawing state: the
// pipeline holds that once, and sets it again on a context that may differ.
struct RasterContext {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = 0;
    GLuint clipping = 0;
    GLuint plain = 0;
    GLuint buffer = 0;
    GLuint current = 0;
    bool started = false;
    bool lost = false;
    int depthBits = 0, stencilBits = 0;  // the drawing buffer's
    int box[4] = {0, 0, 1, 1};           // where the client area lands in the drawing buffer
    bool boxed = false;                  // nothing drawn outside the box
};

static RasterContext canvas;
static RasterContext* at = &canvas;  // the context drawn on

// Before its build, and while it is lost, a context is handed nothing.
static bool drawable()
{
    return at->started && !at->lost;
}
static struct {
    bool checked = false;  // the canvas's programs' link read, at the first present
    bool linked = false;
    int clientWidth = 1, clientHeight = 1;
} layer;

// A shader that fails to compile fails its program's link, which is the one
// status read, and read late (linked()): each read waits for the GPU process.
static GLuint compile(GLenum type, const char* const* parts, GLsizei count)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, count, parts, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

static GLuint link(GLuint vertexShader, const char* fragmentHead, const char* fragmentBody)
{
    const char* const fragmentParts[] = {fragmentHead, fragmentBody};
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentParts, 2);
    if (vertexShader == 0 || fragmentShader == 0)
        return 0;
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertexShader);
    emscripten_glAttachShader(program, fragmentShader);
    emscripten_glBindAttribLocation(program, 0, "position");
    emscripten_glBindAttribLocation(program, 1, "colour");
    emscripten_glBindAttribLocation(program, 2, "clipDistance");
    emscripten_glLinkProgram(program);
    return program;
}

static bool linked()
{
    GLint clipping = 0, plain = 0;
    emscripten_glGetProgramiv(canvas.clipping, GL_LINK_STATUS, &clipping);
    emscripten_glGetProgramiv(canvas.plain, GL_LINK_STATUS, &plain);
    return clipping && plain;
}

// The vertices' parts in the vertex buffer bound now.
static void pointAttributes()
{
    const GLsizei stride = sizeof(Gl11Vertex);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, position));
    emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, colour));
    emscripten_glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, clipDistance));
    for (GLuint index = 0; index < 3; index++)
        emscripten_glEnableVertexAttribArray(index);
}

// The shaders and the vertex buffer of `c`, current now, new or restored.
// Nothing here waits for the GPU process, which, as the page starts, is
// still rasterising its text: a new context's first frame is made without
// a wait, and what the build did is read where a wait costs no frame.
static bool build(RasterContext& c)
{
    static const char* vertexSource =
        "attribute vec4 position;\n"
        "attribute vec4 colour;\n"
        "attribute float clipDistance;\n"
        "varying vec4 vColour;\n"
        "varying float vClipDistance;\n"
        "void main() {\n"
        "  gl_Position = position;\n"
        "  vColour = colour;\n"
        "  vClipDistance = clipDistance;\n"
        "}\n";
    static const char* fragmentHead =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
        "precision highp float;\n"
        "#else\n"
        "precision mediump float;\n"
        "#endif\n"
        "varying vec4 vColour;\n"
        "varying float vClipDistance;\n"
        "void main() {\n";
    static const char* clippingBody =
        "  if (vClipDistance < 0.0) discard;\n"
        "  gl_FragColor = vColour;\n"
        "}\n";
    static const char* plainBody =
        "  gl_FragColor = vColour;\n"
        "}\n";

    const GLuint vertexShader = compile(GL_VERTEX_SHADER, &vertexSource, 1);
    c.handle = emscripten_webgl_get_current_context();
    c.clipping = link(vertexShader, fragmentHead, clippingBody);
    c.plain = link(vertexShader, fragmentHead, plainBody);
    if (c.clipping == 0 || c.plain == 0)
        return false;
    // Put in use at the first draw: WebGL reads a program's link as it is
    // put in use.
    c.current = 0;

    emscripten_glGenBuffers(1, &c.buffer);
    if (c.buffer == 0)
        return false;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
    pointAttributes();
    return true;
}

// The whole client area, where the program has not said otherwise; the box
// cuts off what a viewport larger than it would draw outside.
static void placeBox()
{
    const int* b = at->box;
    emscripten_glViewport(b[0], b[1], b[2], b[3]);
    if (at->boxed) {
        emscripten_glEnable(GL_SCISSOR_TEST);
        emscripten_glScissor(b[0], b[1], b[2], b[3]);
    } else {
        emscripten_glDisable(GL_SCISSOR_TEST);
    }
}

bool rasterStart(int depthBits, int stencilBits)
{
    canvas.depthBits = depthBits;
    canvas.stencilBits = stencilBits;
    return canvas.started = build(canvas);
}

RasterContext* rasterOpen(int depthBits, int stencilBits)
{
    RasterContext* c = new RasterContext;
    c->depthBits = depthBits;
    c->stencilBits = stencilBits;
    c->started = build(*c);
    if (!c->started) {
        delete c;
        return nullptr;
    }
    return c;
}

void rasterClose(RasterContext* context)
{
    if (at == context)
        rasterUse(nullptr, nullptr);
    delete context;
}

// Each context keeps its own program, buffer and state in WebGL; only which
// one is current changes.
void rasterUse(RasterContext* context, const int* box)
{
    at = context != nullptr ? context : &canvas;
    if (context != nullptr) {
        for (int k = 0; k < 4; k++)
            context->box[k] = box[k];
        context->boxed = true;
    }
    emscripten_webgl_make_context_current(at->handle);
    if (drawable())
        placeBox();
}

// The first frame has been made by now, so its links are read here, once.
bool rasterPresented()
{
    if (!layer.checked && canvas.started && !canvas.lost) {
        layer.checked = true;
        layer.linked = linked();
    }
    return !layer.checked || layer.linked;
}

void rasterDrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight)
{
    layer.clientWidth = clientWidth;
    layer.clientHeight = clientHeight;
    const int box[4] = {0, 0, bufferWidth, bufferHeight};
    for (int k = 0; k < 4; k++)
        canvas.box[k] = box[k];
    if (at == &canvas && drawable())
        placeBox();
}

// A lost context keeps nothing; until it is back, nothing is drawn.
void rasterLost()
{
    canvas.lost = true;
}

// What the old context left pending (an extension's call, the browser's
// tools) is read away first, so that the check after the build is of the
// build; GL keeps one flag an error kind, and a lost context may answer
// each read. Here a wait costs nothing: no frame is drawn until it is done.
bool rasterRestored()
{
    canvas.lost = false;
    for (int k = 0; k < 8 && emscripten_glGetError() != GL_NO_ERROR; k++) {
    }
    canvas.started = build(canvas) && linked() && emscripten_glGetError() == GL_NO_ERROR;
    layer.checked = layer.linked = canvas.started;
    if (canvas.started && at == &canvas)
        placeBox();
    return canvas.started;
}

void rasterRebind()
{
    if (!drawable())
        return;
    emscripten_glUseProgram(at->current);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, at->buffer);
    pointAttributes();
    placeBox();
}

void rasterClear(unsigned mask)
{
    if (drawable())
        emscripten_glClear(mask);
}

void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped)
{
    if (!drawable())
        return;
    const GLuint program = clipped ? at->clipping : at->plain;
    if (program != at->current)
        emscripten_glUseProgram(at->current = program);
    emscripten_glBufferData(GL_ARRAY_BUFFER, count * sizeof(Gl11Vertex), vertices, GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, count);
}

void rasterEnable(unsigned cap, bool on)
{
    if (!drawable())
        return;
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

// The program's viewport is in client pixels; the box may have more (a
// high-density screen, a zoomed page) or fewer (a picture of the frame).
void rasterViewport(int x, int y, int width, int height)
{
    if (!drawable())
        return;
    const int* b = at->box;
    const double sx = double(b[2]) / layer.clientWidth, sy = double(b[3]) / layer.clientHeight;
    emscripten_glViewport(b[0] + GLint(std::lround(x * sx)), b[1] + GLint(std::lround(y * sy)),
                          GLsizei(std::lround(width * sx)), GLsizei(std::lround(height * sy)));
}

void rasterClearColor(float red, float green, float blue, float alpha)
{
    if (drawable())
        emscripten_glClearColor(red, green, blue, alpha);
}

// A context of the page's own shows its alpha to the page, and the
// program's, which the canvas has no channel for, must not reach it.
void rasterColorMask(bool red, bool green, bool blue, bool alpha)
{
    if (drawable())
        emscripten_glColorMask(red, green, blue, alpha && !at->boxed);
}

void rasterStencilFunc(unsigned func, int ref, unsigned mask)
{
    if (drawable())
        emscripten_glStencilFunc(func, ref, mask);
}

void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass)
{
    if (drawable())
        emscripten_glStencilOp(fail, zfail, zpass);
}

void rasterBlendFunc(unsigned sfactor, unsigned dfactor)
{
    if (drawable())
        emscripten_glBlendFunc(sfactor, dfactor);
}

// A lost context has nothing to say. The drawing buffer's bits are those the
// context was made with, kept, as WebGL would wait for the GPU process to
// tell them again.
void rasterGetIntegerv(unsigned pname, int* params)
{
    if (!drawable())
        *params = 0;
    else if (pname == GL_DEPTH_BITS)
        *params = at->depthBits;
    else if (pname == GL_STENCIL_BITS)
        *params = at->stencilBits;
    else
        emscripten_glGetIntegerv(pname, params);
}

unsigned rasterError()
{
    return !drawable() ? GL_NO_ERROR : emscripten_glGetError();
}
