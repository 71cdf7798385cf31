// The raster layer over WebGL 1: the triangles the pipeline has
// lit and transformed are drawn by a shader that only passes them through;
// what was made with clip plane 0 on goes through a second one that also
// drops fragments on the plane's far side. Keeping the discard out of every
// other draw lets the rasteriser test depth before it shades. On a context
// of the page's own the same two shaders also place each instance in its
// box, and drop what falls outside it.
#include "raster.h"

#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>
#include <webgl/webgl1_ext.h>

#include <algorithm>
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
    int box[4] = {0, 0, 1, 1};           // the canvas's: where the client area lands in its drawing buffer
    // A context of the page's own draws each triangle into every box given
    // (x, y from its drawing buffer's lower left corner, width, height) in
    // one instanced draw; each box's instance maps the program's viewport
    // into it, and cuts off what falls outside.
    bool boxed = false;
    GLuint instances = 0;
    int boxes[6][4] = {};
    int boxCount = 0;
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

static GLuint link(GLuint vertexShader, const char* fragmentHead, const char* fragmentCut, const char* fragmentBody)
{
    const char* const fragmentParts[] = {fragmentHead, fragmentCut, fragmentBody};
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentParts, 3);
    if (vertexShader == 0 || fragmentShader == 0)
        return 0;
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertexShader);
    emscripten_glAttachShader(program, fragmentShader);
    emscripten_glBindAttribLocation(program, 0, "position");
    emscripten_glBindAttribLocation(program, 1, "colour");
    emscripten_glBindAttribLocation(program, 2, "clipDistance");
    emscripten_glBindAttribLocation(program, 3, "place");
    emscripten_glBindAttribLocation(program, 4, "box");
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

// The vertices' parts in the vertex buffer, and a boxed context's
// instances' in theirs: a place (the viewport's scale and move in the
// drawing buffer's clip space) and a box (its corners in pixels).
static void pointAttributes(const RasterContext& c)
{
    const GLsizei stride = sizeof(Gl11Vertex);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, position));
    emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, colour));
    emscripten_glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, clipDistance));
    for (GLuint index = 0; index < 3; index++)
        emscripten_glEnableVertexAttribArray(index);
    if (!c.boxed)
        return;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, c.instances);
    for (GLuint index = 3; index < 5; index++) {
        emscripten_glVertexAttribPointer(index, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                                         (const void*)((index - 3) * 4 * sizeof(float)));
        emscripten_glEnableVertexAttribArray(index);
        emscripten_glVertexAttribDivisorANGLE(index, 1);
    }
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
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
    static const char* boxedVertexSource =
        "attribute vec4 position;\n"
        "attribute vec4 colour;\n"
        "attribute float clipDistance;\n"
        "attribute vec4 place;\n"
        "attribute vec4 box;\n"
        "varying vec4 vColour;\n"
        "varying float vClipDistance;\n"
        "varying vec4 vBox;\n"
        "void main() {\n"
        "  gl_Position = vec4(position.xy * place.xy + place.zw * position.w, position.zw);\n"
        "  vColour = colour;\n"
        "  vClipDistance = clipDistance;\n"
        "  vBox = box;\n"
        "}\n";
    static const char* fragmentHead =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
        "precision highp float;\n"
        "#else\n"
        "precision mediump float;\n"
        "#endif\n"
        "varying vec4 vColour;\n"
        "varying float vClipDistance;\n";
    static const char* plainCut = "void main() {\n";
    static const char* boxedCut =
        "varying vec4 vBox;\n"
        "void main() {\n"
        "  if (any(lessThan(gl_FragCoord.xy, vBox.xy)) || any(greaterThanEqual(gl_FragCoord.xy, vBox.zw))) discard;\n";
    static const char* clippingBody =
        "  if (vClipDistance < 0.0) discard;\n"
        "  gl_FragColor = vColour;\n"
        "}\n";
    static const char* plainBody =
        "  gl_FragColor = vColour;\n"
        "}\n";

    const GLuint vertexShader = compile(GL_VERTEX_SHADER, c.boxed ? &boxedVertexSource : &vertexSource, 1);
    const char* cut = c.boxed ? boxedCut : plainCut;
    c.handle = emscripten_webgl_get_current_context();
    c.clipping = link(vertexShader, fragmentHead, cut, clippingBody);
    c.plain = link(vertexShader, fragmentHead, cut, plainBody);
    if (c.clipping == 0 || c.plain == 0)
        return false;
    // Put in use at the first draw: WebGL reads a program's link as it is
    // put in use.
    c.current = 0;

    emscripten_glGenBuffers(1, &c.buffer);
    if (c.boxed)
        emscripten_glGenBuffers(1, &c.instances);
    if (c.buffer == 0 || (c.boxed && c.instances == 0))
        return false;
    pointAttributes(c);
    return true;
}

// The program's viewport, in client pixels, where it lands: on the canvas,
// scaled to its drawing buffer; on a boxed context, scaled into each box,
// the instance's place in the drawing buffer's clip space and the part of
// the box it covers, in whole pixels as the canvas's viewport is.
static void place(int x, int y, int width, int height)
{
    const int* b = at->box;
    double sx = double(b[2]) / layer.clientWidth, sy = double(b[3]) / layer.clientHeight;
    if (!at->boxed) {
        emscripten_glViewport(b[0] + GLint(std::lround(x * sx)), b[1] + GLint(std::lround(y * sy)),
                              GLsizei(std::lround(width * sx)), GLsizei(std::lround(height * sy)));
        return;
    }
    int bufferWidth = 1, bufferHeight = 1;
    emscripten_webgl_get_drawing_buffer_size(at->handle, &bufferWidth, &bufferHeight);
    const double w = bufferWidth > 0 ? bufferWidth : 1, h = bufferHeight > 0 ? bufferHeight : 1;
    float instances[6][8];
    for (int k = 0; k < at->boxCount; k++) {
        b = at->boxes[k];
        sx = double(b[2]) / layer.clientWidth;
        sy = double(b[3]) / layer.clientHeight;
        const double vx = b[0] + std::lround(x * sx), vy = b[1] + std::lround(y * sy);
        const double vw = double(std::lround(width * sx)), vh = double(std::lround(height * sy));
        float* one = instances[k];
        one[0] = float(vw / w);
        one[1] = float(vh / h);
        one[2] = float((2 * vx + vw) / w - 1);
        one[3] = float((2 * vy + vh) / h - 1);
        one[4] = float(std::max<double>(b[0], vx));
        one[5] = float(std::max<double>(b[1], vy));
        one[6] = float(std::min<double>(b[0] + b[2], vx + vw));
        one[7] = float(std::min<double>(b[1] + b[3], vy + vh));
    }
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, at->instances);
    emscripten_glBufferData(GL_ARRAY_BUFFER, at->boxCount * sizeof(instances[0]), instances, GL_DYNAMIC_DRAW);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, at->buffer);
}

// Until the program says otherwise, its viewport is the whole client area,
// as a new context's is; a boxed context's own viewport is its whole
// drawing buffer, which the instances place the boxes in.
static void placeClient()
{
    if (at->boxed) {
        int width = 1, height = 1;
        emscripten_webgl_get_drawing_buffer_size(at->handle, &width, &height);
        emscripten_glViewport(0, 0, width, height);
    }
    emscripten_glDisable(GL_SCISSOR_TEST);
    place(0, 0, layer.clientWidth, layer.clientHeight);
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
    c->boxed = true;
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
        rasterUse(nullptr, nullptr, 0);
    delete context;
}

// Each context keeps its own program, buffers and state in WebGL; only which
// one is current changes.
bool rasterUse(RasterContext* context, const int* boxes, int count)
{
    RasterContext* const was = at;
    at = context != nullptr ? context : &canvas;
    if (context != nullptr) {
        context->boxCount = std::min(count, 6);
        for (int k = 0; k < context->boxCount; k++)
            std::copy(boxes + 4 * k, boxes + 4 * k + 4, context->boxes[k]);
    }
    emscripten_webgl_make_context_current(at->handle);
    if (drawable())
        placeClient();
    return at != was;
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
        placeClient();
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
        placeClient();
    return canvas.started;
}

void rasterRebind()
{
    if (!drawable())
        return;
    emscripten_glUseProgram(at->current);
    pointAttributes(*at);
    placeClient();
}

// A boxed context clears each box, and nothing between them.
void rasterClear(unsigned mask)
{
    if (!drawable())
        return;
    if (!at->boxed) {
        emscripten_glClear(mask);
        return;
    }
    emscripten_glEnable(GL_SCISSOR_TEST);
    for (int k = 0; k < at->boxCount; k++) {
        const int* b = at->boxes[k];
        emscripten_glScissor(b[0], b[1], b[2], b[3]);
        emscripten_glClear(mask);
    }
    emscripten_glDisable(GL_SCISSOR_TEST);
}

void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped)
{
    if (!drawable())
        return;
    const GLuint program = clipped ? at->clipping : at->plain;
    if (program != at->current)
        emscripten_glUseProgram(at->current = program);
    emscripten_glBufferData(GL_ARRAY_BUFFER, count * sizeof(Gl11Vertex), vertices, GL_STREAM_DRAW);
    if (at->boxed)
        emscripten_glDrawArraysInstancedANGLE(GL_TRIANGLES, 0, count, at->boxCount);
    else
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

// The program's viewport is in client pixels; the drawing buffer may have
// more (a high-density screen, a zoomed page) or a box fewer (a picture).
void rasterViewport(int x, int y, int width, int height)
{
    if (drawable())
        place(x, y, width, height);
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
