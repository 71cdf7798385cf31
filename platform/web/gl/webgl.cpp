// The raster half of the subset over WebGL 1: the triangles the pipeline has
// lit and transformed are drawn by a shader that only passes them through and
// drops fragments on the far side of clip plane 0. Depth, stencil, blending,
// culling, colour mask, viewport and clear go straight to WebGL, after the
// triangles batched so far, so that drawing keeps the program's order.
#include "gl11.h"
#include "pipeline.h"

#include <webgl/webgl1.h>

#include <cstddef>

// Sets up one shader program and one vertex buffer on the current WebGL context and leaves both
// bound, so that a draw only refills the buffer and issues the call. gl11Start has to succeed
// before rasterDraw can show anything. Finished triangles come in through rasterDraw, and
// capabilities are switched through rasterEnable. The entry points that change drawing state call
// gl11FlushBatch before they touch WebGL.
static struct {
    GLuint program = 0;
    GLuint buffer = 0;
} raster;

// Gives 0 for a shader that did not compile, which gl11Start tests for. The null length array
// tells GL that the source ends at its terminating zero.
static GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint ok = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

bool gl11Start()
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
    // WebGL 1 has no default float precision in fragment shaders, and highp is optional there,
    // hence the test. A discarded fragment writes neither colour, depth nor stencil.
    static const char* fragmentSource =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
        "precision highp float;\n"
        "#else\n"
        "precision mediump float;\n"
        "#endif\n"
        "varying vec4 vColour;\n"
        "varying float vClipDistance;\n"
        "void main() {\n"
        "  if (vClipDistance < 0.0) discard;\n"
        "  gl_FragColor = vColour;\n"
        "}\n";

    const GLuint vertexShader = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (vertexShader == 0 || fragmentShader == 0)
        return false;
    raster.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(raster.program, vertexShader);
    emscripten_glAttachShader(raster.program, fragmentShader);
    // Locations take effect at linking, so they are bound before it. They must stay 0, 1 and 2, as
    // the pointers below use those numbers.
    emscripten_glBindAttribLocation(raster.program, 0, "position");
    emscripten_glBindAttribLocation(raster.program, 1, "colour");
    emscripten_glBindAttribLocation(raster.program, 2, "clipDistance");
    emscripten_glLinkProgram(raster.program);
    GLint linked = 0;
    emscripten_glGetProgramiv(raster.program, GL_LINK_STATUS, &linked);
    if (!linked)
        return false;
    emscripten_glUseProgram(raster.program);

    emscripten_glGenBuffers(1, &raster.buffer);
    if (raster.buffer == 0)
        return false;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, raster.buffer);
    // Nine floats make 36 bytes a vertex, with the position at 0, the colour at 16 and the
    // distance at 32. Each pointer remembers the buffer bound when it is set, so the buffer is
    // bound first.
    const GLsizei stride = sizeof(Gl11Vertex);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, position));
    emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, colour));
    emscripten_glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Gl11Vertex, clipDistance));
    for (GLuint index = 0; index < 3; index++)
        emscripten_glEnableVertexAttribArray(index);

    gl11Reset();
    // An error raised by the calls above, though none of them reports it, makes the start fail
    // here.
    return emscripten_glGetError() == GL_NO_ERROR;
}

// `count` is in vertices, three to a triangle: two triangles are 6 vertices, 216 bytes. The data
// is copied into the buffer, so the caller may reuse its array afterwards.
void rasterDraw(const Gl11Vertex* vertices, int count)
{
    emscripten_glBufferData(GL_ARRAY_BUFFER, count * sizeof(Gl11Vertex), vertices, GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, count);
}

// Does not flush: triangles still batched would be drawn with the new setting unless the caller
// flushes first.
void rasterEnable(unsigned cap, bool on)
{
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

// Reading the error also clears it, so a second call does not report the same one.
unsigned rasterError()
{
    return emscripten_glGetError();
}

extern "C" {

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    gl11FlushBatch();
    emscripten_glViewport(x, y, width, height);
}

void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    gl11FlushBatch();
    emscripten_glClearColor(red, green, blue, alpha);
}

void glClear(GLbitfield mask)
{
    // Flushed later, the batched triangles would be drawn over the cleared buffers instead of
    // being wiped with them.
    gl11FlushBatch();
    emscripten_glClear(mask);
}

void glFlush(void)
{
    gl11FlushBatch();
    emscripten_glFlush();
}

void glGetIntegerv(GLenum pname, GLint* params)
{
    // A query changes nothing the batched triangles depend on, so they can stay batched.
    emscripten_glGetIntegerv(pname, params);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    gl11FlushBatch();
    emscripten_glColorMask(red, green, blue, alpha);
}

void glStencilFunc(GLenum func, GLint ref, GLuint mask)
{
    // The batched triangles must be tested against the old function and reference, not these.
    gl11FlushBatch();
    emscripten_glStencilFunc(func, ref, mask);
}

void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    gl11FlushBatch();
    emscripten_glStencilOp(fail, zfail, zpass);
}

void glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    gl11FlushBatch();
    emscripten_glBlendFunc(sfactor, dfactor);
}

}  // extern "C"
