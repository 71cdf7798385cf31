// The raster half of the subset over WebGL 1: the triangles the pipeline has
// lit and transformed are drawn by a shader that only passes them through;
// what was made with clip plane 0 on goes through a second one that also
// drops fragments on the plane's far side. Keeping the discard out of every
// other draw lets the rasteriser test depth before it shades.
#include "pipeline.h"
#include "rasteriser.h"
#include "webgl11.h"

#include <webgl/webgl1.h>

#include <cstddef>

static struct {
    GLuint clipping = 0;
    GLuint plain = 0;
    GLuint buffer = 0;
    GLuint current = 0;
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

    gl11Reset();
    return emscripten_glGetError() == GL_NO_ERROR;
}

void rasterClear(unsigned mask)
{
    emscripten_glClear(mask);
}

void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped)
{
    const GLuint program = clipped ? raster.clipping : raster.plain;
    if (program != raster.current)
        emscripten_glUseProgram(raster.current = program);
    emscripten_glBufferData(GL_ARRAY_BUFFER, count * sizeof(Gl11Vertex), vertices, GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, count);
}

void rasterEnable(unsigned cap, bool on)
{
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

void rasterViewport(int x, int y, int width, int height)
{
    emscripten_glViewport(x, y, width, height);
}

void rasterClearColor(float red, float green, float blue, float alpha)
{
    emscripten_glClearColor(red, green, blue, alpha);
}

void rasterColorMask(bool red, bool green, bool blue, bool alpha)
{
    emscripten_glColorMask(red, green, blue, alpha);
}

void rasterStencilFunc(unsigned func, int ref, unsigned mask)
{
    emscripten_glStencilFunc(func, ref, mask);
}

void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass)
{
    emscripten_glStencilOp(fail, zfail, zpass);
}

void rasterBlendFunc(unsigned sfactor, unsigned dfactor)
{
    emscripten_glBlendFunc(sfactor, dfactor);
}

void rasterGetIntegerv(unsigned pname, int* params)
{
    emscripten_glGetIntegerv(pname, params);
}

unsigned rasterError()
{
    return emscripten_glGetError();
}
