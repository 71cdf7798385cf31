#pragma once

// Every GL 1.1 call the subset serves, once: its name, what it returns, its
// entry point, its arguments' kinds (e an enum, m a clear mask, b a boolean,
// n a number, [ the rest an array of four), its parameters and how they are
// passed on. entry.cpp makes each entry point from its line, over the
// pipeline's function of the same name (pipelineViewport for Viewport); a
// new call is one line here and its pipeline function.

#include <GL/gl.h>

#define GL11_CALLS(X)                                                                                              \
    X(Viewport, void, glViewport, "nnnn", (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
    X(ClearColor, void, glClearColor, "nnnn", (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),        \
      (red, green, blue, alpha))                                                                                   \
    X(Clear, void, glClear, "m", (GLbitfield mask), (mask))                                                        \
    X(Flush, void, glFlush, "", (void), ())                                                                        \
    X(Enable, void, glEnable, "e", (GLenum cap), (cap))                                                            \
    X(Disable, void, glDisable, "e", (GLenum cap), (cap))                                                          \
    X(GetError, GLenum, glGetError, "", (void), ())                                                                \
    X(GetIntegerv, void, glGetIntegerv, "e", (GLenum pname, GLint* params), (pname, params))                       \
    X(MatrixMode, void, glMatrixMode, "e", (GLenum mode), (mode))                                                  \
    X(LoadIdentity, void, glLoadIdentity, "", (void), ())                                                          \
    X(PushMatrix, void, glPushMatrix, "", (void), ())                                                              \
    X(PopMatrix, void, glPopMatrix, "", (void), ())                                                                \
    X(Translatef, void, glTranslatef, "nnn", (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                         \
    X(Rotatef, void, glRotatef, "nnnn", (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))        \
    X(Scalef, void, glScalef, "nnn", (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                 \
    X(Frustum, void, glFrustum, "nnnnnn",                                                                          \
      (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar),               \
      (left, right, bottom, top, zNear, zFar))                                                                     \
    X(LookAt, void, gluLookAt, "nnnnnnnnn",                                                                        \
      (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,          \
       GLdouble upX, GLdouble upY, GLdouble upZ),                                                                  \
      (eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ))                                                \
    X(Lightfv, void, glLightfv, "ee[nnnn", (GLenum light, GLenum pname, const GLfloat* params),                    \
      (light, pname, params))                                                                                      \
    X(LightModelfv, void, glLightModelfv, "e[nnnn", (GLenum pname, const GLfloat* params), (pname, params))        \
    X(ColorMaterial, void, glColorMaterial, "ee", (GLenum face, GLenum mode), (face, mode))                        \
    X(ClipPlane, void, glClipPlane, "e[nnnn", (GLenum plane, const GLdouble* equation), (plane, equation))         \
    X(ColorMask, void, glColorMask, "bbbb", (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),     \
      (red, green, blue, alpha))                                                                                   \
    X(StencilFunc, void, glStencilFunc, "enn", (GLenum func, GLint ref, GLuint mask), (func, ref, mask))           \
    X(StencilOp, void, glStencilOp, "eee", (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))        \
    X(BlendFunc, void, glBlendFunc, "ee", (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                    \
    X(Begin, void, glBegin, "e", (GLenum mode), (mode))                                                            \
    X(End, void, glEnd, "", (void), ())                                                                            \
    X(Color4f, void, glColor4f, "nnnn", (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),                 \
      (red, green, blue, alpha))                                                                                   \
    X(Color3f, void, glColor3f, "nnn", (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue))             \
    X(Normal3f, void, glNormal3f, "nnn", (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz))                       \
    X(Vertex3f, void, glVertex3f, "nnn", (GLfloat x, GLfloat y, GLfloat z), (x, y, z))

#define GL11_NAME(id, ...) gl11##id,
enum Gl11Name : unsigned char {
    GL11_CALLS(GL11_NAME)
    gl11SwapBuffers,  // the frame's end, which the program asks of the window
};
#undef GL11_NAME

struct Gl11Call {
    Gl11Name name;
    double args[9];  // as given; an array's four values in its place, nothing for a pointer written to
    // The program's line that made it: its file's code (GL/glu.h) times
    // 65536 plus its line; for glVertex3f, the place of the call before it.
    unsigned place;
};

// The subset's one tap: while set, it sees each call at its entry point
// before the call is made, and the swap at the frame's end; a call it
// returns false for is held back (glGetError then answers GL_NO_ERROR and
// glGetIntegerv writes nothing), while the swap is always made. Unset, an
// entry point pays one test of it.
extern bool (*gl11Tap)(const Gl11Call& call);
