// The raster layer over WebGL 1: the triangles the pipeline has
// lit and transformed are drawn by a shader that only passes them through;
// what was made with clip plane 0 on goes through a second one that also
// drops fragments on the plane's far side. Keeping the discard out of every
// other draw lets the rasteriser test depth before it shades.
#include "raster.h"

#include <webgl/webgl1.h>

#include <cmath>
#include <cstddef>
#include <cstring>

// What the layer holds on WebGL, and every state it was handed, which a
// restored context gets again and a new drawing buffer maps again (the
// viewport). It starts as a new context is.
static struct {
    GLuint clipping = 0;
    GLuint plain = 0;
    GLuint buffer = 0;
    GLuint current = 0;
    bool started = false;
    bool lost = false;
    bool checked = false;  // the programs' link read, at the first present
    bool linked = false;
    int depthBits = 0, stencilBits = 0;  // the drawing buffer's

    bool enabled[4] = {false, false, false, false};  // in the order of `capabilities`
    bool colourMask[4] = {true, true, true, true};
    GLenum stencilFunc = GL_ALWAYS;
    GLint stencilRef = 0;
    GLuint stencilMask = ~0u;
    GLenum stencilOp[3] = {GL_KEEP, GL_KEEP, GL_KEEP};
    GLenum blendFactors[2] = {GL_ONE, GL_ZERO};
    float clearColour[4] = {0, 0, 0, 0};

    int viewport[4] = {0, 0, 0, 0};
    bool viewportSet = false;
    double scaleX = 1, scaleY = 1;  // drawing-buffer pixels a client pixel
    double shrink = 1;              // the framebuffer drawn into, against the drawing buffer
} webgl;

static const GLenum capabilities[4] = {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_BLEND};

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
    emscripten_glGetProgramiv(webgl.clipping, GL_LINK_STATUS, &clipping);
    emscripten_glGetProgramiv(webgl.plain, GL_LINK_STATUS, &plain);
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

// The shaders and the vertex buffer, on a new context or a restored one.
// Nothing here waits for the GPU process, which, as the page starts, is
// still rasterising its text: a new context's first frame is made without
// a wait, and what the build did is read where a wait costs no frame.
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
    webgl.clipping = link(vertexShader, fragmentHead, clippingBody);
    webgl.plain = link(vertexShader, fragmentHead, plainBody);
    if (webgl.clipping == 0 || webgl.plain == 0)
        return false;
    // Put in use at the first draw: WebGL reads a program's link as it is
    // put in use.
    webgl.current = 0;

    emscripten_glGenBuffers(1, &webgl.buffer);
    if (webgl.buffer == 0)
        return false;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, webgl.buffer);
    pointAttributes();
    return true;
}

static void applyViewport()
{
    const int* v = webgl.viewport;
    const double sx = webgl.scaleX * webgl.shrink, sy = webgl.scaleY * webgl.shrink;
    emscripten_glViewport(GLint(std::lround(v[0] * sx)), GLint(std::lround(v[1] * sy)),
                          GLsizei(std::lround(v[2] * sx)), GLsizei(std::lround(v[3] * sy)));
}

bool rasterStart(int depthBits, int stencilBits)
{
    webgl.depthBits = depthBits;
    webgl.stencilBits = stencilBits;
    return webgl.started = build();
}

// The first frame has been made by now, so its links are read here, once.
bool rasterPresented()
{
    if (!webgl.checked && webgl.started && !webgl.lost) {
        webgl.checked = true;
        webgl.linked = linked();
    }
    return !webgl.checked || webgl.linked;
}

void rasterDrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight)
{
    webgl.scaleX = double(bufferWidth) / clientWidth;
    webgl.scaleY = double(bufferHeight) / clientHeight;
    if (webgl.started && !webgl.lost && webgl.viewportSet)
        applyViewport();
}

// A lost context keeps nothing; until it is back, nothing is drawn and the
// state handed is only kept.
void rasterLost()
{
    webgl.lost = true;
}

// What the old context left pending (an extension's call, the browser's
// tools) is read away first, so that the check after the build is of the
// build; GL keeps one flag an error kind, and a lost context may answer
// each read. Here a wait costs nothing: no frame is drawn until it is done.
bool rasterRestored()
{
    webgl.lost = false;
    for (int k = 0; k < 8 && emscripten_glGetError() != GL_NO_ERROR; k++) {
    }
    webgl.started = build() && linked() && emscripten_glGetError() == GL_NO_ERROR;
    webgl.checked = webgl.linked = webgl.started;
    if (!webgl.started)
        return false;
    rasterResume();
    return true;
}

void rasterResume()
{
    if (webgl.lost || !webgl.started)
        return;
    emscripten_glUseProgram(webgl.current);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, webgl.buffer);
    pointAttributes();
    for (int k = 0; k < 4; k++)
        rasterEnable(capabilities[k], webgl.enabled[k]);
    const bool* m = webgl.colourMask;
    emscripten_glColorMask(m[0], m[1], m[2], m[3]);
    emscripten_glStencilFunc(webgl.stencilFunc, webgl.stencilRef, webgl.stencilMask);
    emscripten_glStencilOp(webgl.stencilOp[0], webgl.stencilOp[1], webgl.stencilOp[2]);
    emscripten_glBlendFunc(webgl.blendFactors[0], webgl.blendFactors[1]);
    const float* c = webgl.clearColour;
    emscripten_glClearColor(c[0], c[1], c[2], c[3]);
    if (webgl.viewportSet)
        applyViewport();
}

void rasterClear(unsigned mask)
{
    if (!webgl.lost)
        emscripten_glClear(mask);
}

void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped)
{
    if (webgl.lost)
        return;
    const GLuint program = clipped ? webgl.clipping : webgl.plain;
    if (program != webgl.current)
        emscripten_glUseProgram(webgl.current = program);
    emscripten_glBufferData(GL_ARRAY_BUFFER, count * sizeof(Gl11Vertex), vertices, GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, count);
}

void rasterEnable(unsigned cap, bool on)
{
    for (int k = 0; k < 4; k++)
        if (capabilities[k] == cap)
            webgl.enabled[k] = on;
    if (webgl.lost)
        return;
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

void rasterShrink(double factor)
{
    webgl.shrink = factor;
    if (webgl.viewportSet && !webgl.lost)
        applyViewport();
}

// The program's viewport is in client pixels; the drawing buffer may have
// more (a high-density screen, a zoomed page).
void rasterViewport(int x, int y, int width, int height)
{
    webgl.viewport[0] = x;
    webgl.viewport[1] = y;
    webgl.viewport[2] = width;
    webgl.viewport[3] = height;
    webgl.viewportSet = true;
    if (!webgl.lost)
        applyViewport();
}

void rasterClearColor(float red, float green, float blue, float alpha)
{
    const float colour[4] = {red, green, blue, alpha};
    std::memcpy(webgl.clearColour, colour, sizeof(colour));
    if (!webgl.lost)
        emscripten_glClearColor(red, green, blue, alpha);
}

void rasterColorMask(bool red, bool green, bool blue, bool alpha)
{
    const bool mask[4] = {red, green, blue, alpha};
    std::memcpy(webgl.colourMask, mask, sizeof(mask));
    if (!webgl.lost)
        emscripten_glColorMask(red, green, blue, alpha);
}

void rasterStencilFunc(unsigned func, int ref, unsigned mask)
{
    webgl.stencilFunc = func;
    webgl.stencilRef = ref;
    webgl.stencilMask = mask;
    if (!webgl.lost)
        emscripten_glStencilFunc(func, ref, mask);
}

void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass)
{
    const GLenum ops[3] = {fail, zfail, zpass};
    std::memcpy(webgl.stencilOp, ops, sizeof(ops));
    if (!webgl.lost)
        emscripten_glStencilOp(fail, zfail, zpass);
}

void rasterBlendFunc(unsigned sfactor, unsigned dfactor)
{
    webgl.blendFactors[0] = sfactor;
    webgl.blendFactors[1] = dfactor;
    if (!webgl.lost)
        emscripten_glBlendFunc(sfactor, dfactor);
}

// A lost context has nothing to say. The drawing buffer's bits are those the
// context was made with, kept, as WebGL would wait for the GPU process to
// tell them again.
void rasterGetIntegerv(unsigned pname, int* params)
{
    if (webgl.lost)
        *params = 0;
    else if (pname == GL_DEPTH_BITS)
        *params = webgl.depthBits;
    else if (pname == GL_STENCIL_BITS)
        *params = webgl.stencilBits;
    else
        emscripten_glGetIntegerv(pname, params);
}

unsigned rasterError()
{
    return webgl.lost ? GL_NO_ERROR : emscripten_glGetError();
}
