// The raster half of the subset over WebGL 1: the triangles the pipeline has
// lit and transformed are drawn by a shader that only passes them through;
// what was made with clip plane 0 on goes through a second one that also
// drops fragments on the plane's far side. Keeping the discard out of every
// other draw lets the rasteriser test depth before it shades.
#include "pipeline.h"
#include "rasteriser.h"
#include "webgl11.h"

#include <webgl/webgl1.h>

#include <cmath>
#include <cstddef>
#include <cstring>

// What the raster half holds on WebGL, and the raster state the program
// has set: a new drawing buffer or a restored context gets it again, since
// the program sets some of it only once, or only on a resize.
static struct {
    GLuint clipping = 0;
    GLuint plain = 0;
    GLuint buffer = 0;
    GLuint current = 0;
    bool started = false;
    bool lost = false;

    int viewport[4] = {0, 0, 0, 0};
    bool viewportSet = false;
    double scaleX = 1, scaleY = 1;  // drawing-buffer pixels a client pixel
    double shrink = 1;              // the framebuffer drawn into, against the drawing buffer
    unsigned enabled[8] = {};       // capabilities turned on
    int enabledCount = 0;
    float clearColour[4] = {0, 0, 0, 0};
    bool colourMask[4] = {true, true, true, true};
    unsigned stencilFunc = GL_ALWAYS, stencilMask = ~0u;
    int stencilRef = 0;
    unsigned stencilOp[3] = {GL_KEEP, GL_KEEP, GL_KEEP};
    unsigned blend[2] = {GL_ONE, GL_ZERO};
} raster;

static GLuint compile(GLenum type, const char* const* parts, GLsizei count)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, count, parts, nullptr);
    emscripten_glCompileShader(shader);
    GLint ok = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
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
    GLint linked = 0;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

// The shaders and the vertex buffer, on a new context or a restored one.
static bool build()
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
    raster.clipping = link(vertexShader, fragmentHead, clippingBody);
    raster.plain = link(vertexShader, fragmentHead, plainBody);
    if (raster.clipping == 0 || raster.plain == 0)
        return false;
    raster.current = raster.plain;
    emscripten_glUseProgram(raster.current);

    emscripten_glGenBuffers(1, &raster.buffer);
    if (raster.buffer == 0)
        return false;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, raster.buffer);
    const GLsizei stride = sizeof(Gl11Vertex);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, position));
    emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, colour));
    emscripten_glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, clipDistance));
    for (GLuint index = 0; index < 3; index++)
        emscripten_glEnableVertexAttribArray(index);

    return emscripten_glGetError() == GL_NO_ERROR;
}

static void applyViewport()
{
    const int* v = raster.viewport;
    const double sx = raster.scaleX * raster.shrink, sy = raster.scaleY * raster.shrink;
    emscripten_glViewport(GLint(std::lround(v[0] * sx)), GLint(std::lround(v[1] * sy)),
                          GLsizei(std::lround(v[2] * sx)), GLsizei(std::lround(v[3] * sy)));
}

// Every raster state as the program last set it.
static void applyState()
{
    if (raster.viewportSet)
        applyViewport();
    for (int k = 0; k < raster.enabledCount; k++)
        emscripten_glEnable(raster.enabled[k]);
    const float* c = raster.clearColour;
    emscripten_glClearColor(c[0], c[1], c[2], c[3]);
    const bool* m = raster.colourMask;
    emscripten_glColorMask(m[0], m[1], m[2], m[3]);
    emscripten_glStencilFunc(raster.stencilFunc, raster.stencilRef, raster.stencilMask);
    emscripten_glStencilOp(raster.stencilOp[0], raster.stencilOp[1], raster.stencilOp[2]);
    emscripten_glBlendFunc(raster.blend[0], raster.blend[1]);
}

bool gl11Start()
{
    raster.started = build();
    gl11Reset();
    return raster.started;
}

void gl11DrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight)
{
    raster.scaleX = double(bufferWidth) / clientWidth;
    raster.scaleY = double(bufferHeight) / clientHeight;
    if (raster.started && !raster.lost && raster.viewportSet)
        applyViewport();
}

// A lost context keeps nothing; until it is back, nothing is drawn and the
// state the program sets is only noted.
void gl11ContextLost()
{
    raster.lost = true;
}

bool gl11ContextRestored()
{
    raster.lost = false;
    raster.started = build();
    if (raster.started)
        applyState();
    return raster.started;
}

void rasterClear(unsigned mask)
{
    if (!raster.lost)
        emscripten_glClear(mask);
}

void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped)
{
    if (raster.lost)
        return;
    const GLuint program = clipped ? raster.clipping : raster.plain;
    if (program != raster.current)
        emscripten_glUseProgram(raster.current = program);
    emscripten_glBufferData(GL_ARRAY_BUFFER, count * sizeof(Gl11Vertex), vertices, GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, count);
}

void rasterEnable(unsigned cap, bool on)
{
    int k = 0;
    while (k < raster.enabledCount && raster.enabled[k] != cap)
        k++;
    if (on && k == raster.enabledCount && k < 8)
        raster.enabled[raster.enabledCount++] = cap;
    if (!on && k < raster.enabledCount)
        raster.enabled[k] = raster.enabled[--raster.enabledCount];
    if (raster.lost)
        return;
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

// The program's viewport is in client pixels; the drawing buffer may have
// more (a high-density screen, a zoomed page).
void rasterShrink(double factor)
{
    raster.shrink = factor;
    if (raster.viewportSet && !raster.lost)
        applyViewport();
}

void rasterViewport(int x, int y, int width, int height)
{
    raster.viewport[0] = x;
    raster.viewport[1] = y;
    raster.viewport[2] = width;
    raster.viewport[3] = height;
    raster.viewportSet = true;
    if (!raster.lost)
        applyViewport();
}

void rasterClearColor(float red, float green, float blue, float alpha)
{
    const float c[4] = {red, green, blue, alpha};
    std::memcpy(raster.clearColour, c, sizeof c);
    if (!raster.lost)
        emscripten_glClearColor(red, green, blue, alpha);
}

void rasterColorMask(bool red, bool green, bool blue, bool alpha)
{
    const bool m[4] = {red, green, blue, alpha};
    std::memcpy(raster.colourMask, m, sizeof m);
    if (!raster.lost)
        emscripten_glColorMask(red, green, blue, alpha);
}

void rasterStencilFunc(unsigned func, int ref, unsigned mask)
{
    raster.stencilFunc = func;
    raster.stencilRef = ref;
    raster.stencilMask = mask;
    if (!raster.lost)
        emscripten_glStencilFunc(func, ref, mask);
}

void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass)
{
    const unsigned o[3] = {fail, zfail, zpass};
    std::memcpy(raster.stencilOp, o, sizeof o);
    if (!raster.lost)
        emscripten_glStencilOp(fail, zfail, zpass);
}

void rasterBlendFunc(unsigned sfactor, unsigned dfactor)
{
    raster.blend[0] = sfactor;
    raster.blend[1] = dfactor;
    if (!raster.lost)
        emscripten_glBlendFunc(sfactor, dfactor);
}

// A lost context has nothing to say.
void rasterGetIntegerv(unsigned pname, int* params)
{
    if (raster.lost)
        *params = 0;
    else
        emscripten_glGetIntegerv(pname, params);
}

unsigned rasterError()
{
    return raster.lost ? GL_NO_ERROR : emscripten_glGetError();
}
