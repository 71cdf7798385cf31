// The frame's calls kept for the page's panel, made again on demand, and
// written out as the program wrote them.
#include "record.h"
#include "webgl11.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

// gl11Present reads this to decide whether a frame is kept and handed on. gl11Watch sets it, and
// gl11Replay lowers it for the length of one call.
bool gl11Watching = false;
// The calls since the last clear, with `start` the GL state they began from. The two are renewed
// together, since the calls only make the same picture again from that state.
Gl11Frame gl11Recorded;
// May be null. The frame passed is the live record, emptied as soon as the callback returns, so a
// receiver copies what it wants to keep.
void (*gl11FrameDone)(const Gl11Frame& frame) = nullptr;
void (*gl11FrameBegun)() = nullptr;

// Nothing checks the count: `args` must fit Gl11Call's array, whose longest user here is gluLookAt
// with nine numbers.
void gl11Keep(Gl11Name name, std::initializer_list<double> args)
{
    // An empty list marks a new frame, so the callback runs before the frame's first call is
    // added. In a frame with no other call, the swap itself sets it off.
    if (gl11Recorded.calls.empty() && gl11FrameBegun)
        gl11FrameBegun();
    // The empty braces zero every argument, so slots a call doesn't fill read as 0 in gl11Replay
    // and gl11Text.
    Gl11Call call = {name, {}};
    int k = 0;
    for (double a : args)
        call.args[k++] = a;
    gl11Recorded.calls.push_back(call);
}

// Turning watching on or off drops a half-kept frame alike, so a record never starts with calls
// from before the switch.
void gl11Watch(bool on)
{
    gl11Watching = on;
    gl11Recorded.calls.clear();
    gl11Recorded.start = gl11;
}

void gl11Present()
{
    // Flushed whether or not anyone watches: the batched triangles belong to the frame that ends
    // here.
    gl11FlushBatch();
    if (!gl11Watching)
        return;
    gl11Keep(gl11SwapBuffers, {});
    if (gl11FrameDone)
        gl11FrameDone(gl11Recorded);
    gl11Recorded.calls.clear();
    // Taken after the callback, so whatever state the callback leaves in gl11 is what the next
    // frame starts from.
    gl11Recorded.start = gl11;
}

void gl11Replay(const Gl11Call& call)
{
    const double* a = call.args;
    // Put back as found at the end, so a replay made while nobody watches doesn't turn watching
    // on.
    const bool watching = gl11Watching;
    gl11Watching = false;
    // The arrays start after the enums kept before them: glLightfv has two, so its values are a[2]
    // to a[5], while glLightModelfv and glClipPlane have one and start at a[1]. They are filled
    // for every call but read only in their own cases.
    const GLfloat four[4] = {GLfloat(a[2]), GLfloat(a[3]), GLfloat(a[4]), GLfloat(a[5])};
    const GLfloat model[4] = {GLfloat(a[1]), GLfloat(a[2]), GLfloat(a[3]), GLfloat(a[4])};
    const GLdouble plane[4] = {a[1], a[2], a[3], a[4]};
    GLint ignored;
    switch (call.name) {
    case gl11Viewport: glViewport(GLint(a[0]), GLint(a[1]), GLsizei(a[2]), GLsizei(a[3])); break;
    case gl11ClearColor: glClearColor(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2]), GLfloat(a[3])); break;
    case gl11Clear: glClear(GLbitfield(a[0])); break;
    case gl11Flush: glFlush(); break;
    case gl11Enable: glEnable(GLenum(a[0])); break;
    case gl11Disable: glDisable(GLenum(a[0])); break;
    case gl11GetError: gl11.error = GL_NO_ERROR; break;  // read, as the program read it
    case gl11GetIntegerv: glGetIntegerv(GLenum(a[0]), &ignored); break;
    case gl11MatrixMode: glMatrixMode(GLenum(a[0])); break;
    case gl11LoadIdentity: glLoadIdentity(); break;
    case gl11PushMatrix: glPushMatrix(); break;
    case gl11PopMatrix: glPopMatrix(); break;
    case gl11Translatef: glTranslatef(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2])); break;
    case gl11Rotatef: glRotatef(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2]), GLfloat(a[3])); break;
    case gl11Scalef: glScalef(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2])); break;
    case gl11Frustum: glFrustum(a[0], a[1], a[2], a[3], a[4], a[5]); break;
    case gl11LookAt: gluLookAt(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]); break;
    case gl11Lightfv: glLightfv(GLenum(a[0]), GLenum(a[1]), four); break;
    case gl11LightModelfv: glLightModelfv(GLenum(a[0]), model); break;
    case gl11ColorMaterial: glColorMaterial(GLenum(a[0]), GLenum(a[1])); break;
    case gl11ClipPlane: glClipPlane(GLenum(a[0]), plane); break;
    case gl11ColorMask: glColorMask(GLboolean(a[0]), GLboolean(a[1]), GLboolean(a[2]), GLboolean(a[3])); break;
    case gl11StencilFunc: glStencilFunc(GLenum(a[0]), GLint(a[1]), GLuint(a[2])); break;
    case gl11StencilOp: glStencilOp(GLenum(a[0]), GLenum(a[1]), GLenum(a[2])); break;
    case gl11BlendFunc: glBlendFunc(GLenum(a[0]), GLenum(a[1])); break;
    case gl11Begin: glBegin(GLenum(a[0])); break;
    case gl11End: glEnd(); break;
    case gl11Color4f: glColor4f(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2]), GLfloat(a[3])); break;
    case gl11Color3f: glColor3f(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2])); break;
    case gl11Normal3f: glNormal3f(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2])); break;
    case gl11Vertex3f: glVertex3f(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2])); break;
    // Only the flush of gl11Present is repeated. The record is neither handed on nor cleared, so a
    // replay can walk through it to the end.
    case gl11SwapBuffers: gl11FlushBatch(); break;
    }
    gl11Watching = watching;
}

// Null for a value not in the table, which gl11EnumText then writes in hex: GL_ONE comes out as
// 0x0001.
static const char* enumName(unsigned value)
{
    static const struct {
        unsigned value;
        const char* name;
    } names[] = {
        {GL_QUADS, "GL_QUADS"}, {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"}, {GL_CULL_FACE, "GL_CULL_FACE"},
        {GL_LIGHTING, "GL_LIGHTING"}, {GL_LIGHT_MODEL_AMBIENT, "GL_LIGHT_MODEL_AMBIENT"},
        {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"}, {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
        {GL_STENCIL_TEST, "GL_STENCIL_TEST"}, {GL_BLEND, "GL_BLEND"}, {GL_STENCIL_BITS, "GL_STENCIL_BITS"},
        {GL_EQUAL, "GL_EQUAL"}, {GL_ALWAYS, "GL_ALWAYS"},
        {GL_SRC_ALPHA, "GL_SRC_ALPHA"}, {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
        {GL_KEEP, "GL_KEEP"}, {GL_REPLACE, "GL_REPLACE"}, {GL_DIFFUSE, "GL_DIFFUSE"}, {GL_POSITION, "GL_POSITION"},
        {GL_AMBIENT_AND_DIFFUSE, "GL_AMBIENT_AND_DIFFUSE"}, {GL_MODELVIEW, "GL_MODELVIEW"},
        {GL_PROJECTION, "GL_PROJECTION"}, {GL_CLIP_PLANE0, "GL_CLIP_PLANE0"}, {GL_LIGHT0, "GL_LIGHT0"},
    };
    for (const auto& n : names)
        if (n.value == value)
            return n.name;
    return nullptr;
}

// %g keeps six significant digits, which hides the float's rounding: 0.1f, widened to
// 0.100000001490116, is written 0.1.
static std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string gl11EnumText(unsigned value)
{
    const char* name = enumName(value);
    if (name)
        return name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Names are joined in the table's order, so 0x4100 gives GL_COLOR_BUFFER_BIT |
// GL_DEPTH_BUFFER_BIT. A mask with none of the three bits gives 0.
static std::string maskText(double v)
{
    static const struct {
        unsigned bit;
        const char* name;
    } bits[] = {{GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"}, {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
                {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"}};
    std::string text;
    for (const auto& b : bits)
        if (unsigned(v) & b.bit)
            text += (text.empty() ? "" : " | ") + std::string(b.name);
    return text.empty() ? "0" : text;
}

std::string gl11Text(const Gl11Call& call)
{
    // Each name with its arguments' kinds: e an enum, m a clear mask, b a
    // boolean, n a number, [ the rest an array.
    static const char* const calls[][2] = {
        {"glViewport", "nnnn"}, {"glClearColor", "nnnn"}, {"glClear", "m"}, {"glFlush", ""},
        {"glEnable", "e"}, {"glDisable", "e"}, {"glGetError", ""}, {"glGetIntegerv", "e"},
        {"glMatrixMode", "e"}, {"glLoadIdentity", ""}, {"glPushMatrix", ""}, {"glPopMatrix", ""},
        {"glTranslatef", "nnn"}, {"glRotatef", "nnnn"}, {"glScalef", "nnn"}, {"glFrustum", "nnnnnn"},
        {"gluLookAt", "nnnnnnnnn"}, {"glLightfv", "ee[nnnn"}, {"glLightModelfv", "e[nnnn"},
        {"glColorMaterial", "ee"}, {"glClipPlane", "e[nnnn"}, {"glColorMask", "bbbb"},
        {"glStencilFunc", "enn"}, {"glStencilOp", "eee"}, {"glBlendFunc", "ee"}, {"glBegin", "e"},
        {"glEnd", ""}, {"glColor4f", "nnnn"}, {"glColor3f", "nnn"}, {"glNormal3f", "nnn"},
        {"glVertex3f", "nnn"}, {"SwapBuffers", "h"},
    };
    // The name is the row's index, so the table must keep the order of Gl11Name, and a new name
    // needs its row here as well as its case in gl11Replay.
    const char* const* c = calls[call.name];
    std::string text = std::string(c[0]) + "(";
    bool inArray = false;
    int k = 0;
    for (const char* kind = c[1]; *kind; kind++) {
        // The bracket takes no argument, so k stays put. It brings its own comma, which is why it
        // can't be a call's first kind.
        if (*kind == '[') {
            text += ", {";
            inArray = true;
            continue;
        }
        // No comma before the first argument or just inside the brace: "ee[nnnn" gives
        // glLightfv(GL_LIGHT0, GL_POSITION, {1, 2, 3, 0}).
        if (k > 0 && kind[-1] != '[')
            text += ", ";
        const double v = call.args[k++];
        // Kind h, the swap's, prints a fixed hDC; the number read for it is an unfilled slot and
        // goes unused.
        text += *kind == 'e'   ? gl11EnumText(unsigned(v))
                : *kind == 'm' ? maskText(v)
                : *kind == 'b' ? (v != 0 ? "GL_TRUE" : "GL_FALSE")
                : *kind == 'h' ? "hDC"
                               : number(v);
    }
    return text + (inArray ? "})" : ")");
}
