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

// What the raster half holds on WebGL, and the program's viewport, which a
// new drawing buffer maps again. The rest of the raster state a restored
// context gets again is the pipeline's (gl11Restore).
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
    if (raster.started) {
        if (raster.viewportSet)
            applyViewport();
        gl11Restore(gl11);
    }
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
    if (raster.lost)
        return;
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

void rasterShrink(double factor)
{
    raster.shrink = factor;
    if (raster.viewportSet && !raster.lost)
        applyViewport();
}

// The program's viewport is in client pixels; the drawing buffer may have
// more (a high-density screen, a zoomed page).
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
    if (!raster.lost)
        emscripten_glClearColor(red, green, blue, alpha);
}

void rasterColorMask(bool red, bool green, bool blue, bool alpha)
{
    if (!raster.lost)
        emscripten_glColorMask(red, green, blue, alpha);
}

void rasterStencilFunc(unsigned func, int ref, unsigned mask)
{
    if (!raster.lost)
        emscripten_glStencilFunc(func, ref, mask);
}

void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass)
{
    if (!raster.lost)
        emscripten_glStencilOp(fail, zfail, zpass);
}

void rasterBlendFunc(unsigned sfactor, unsigned dfactor)
{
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
