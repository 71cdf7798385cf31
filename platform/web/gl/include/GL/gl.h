#pragma once

// The OpenGL 1.1 names the program uses, with the standard's values. The
// browser has no OpenGL 1.1; these calls are served by the subset in
// platform/web/gl over WebGL.

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef int GLint;
typedef unsigned int GLuint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;

#define GL_FALSE 0
#define GL_TRUE 1

#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504

#define GL_QUADS 0x0007

// Separate bits let masks combine: clearing 0x4100 and then 0x0400 with only matrix calls between
// leaves 0x4500 pending, issued as one clear.
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_STENCIL_BUFFER_BIT 0x00000400
#define GL_COLOR_BUFFER_BIT 0x00004000

#define GL_FRONT_AND_BACK 0x0408
#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_LIGHT_MODEL_AMBIENT 0x0B53
#define GL_COLOR_MATERIAL 0x0B57
#define GL_DEPTH_TEST 0x0B71
#define GL_STENCIL_TEST 0x0B90
#define GL_BLEND 0x0BE2
#define GL_STENCIL_BITS 0x0D57

#define GL_EQUAL 0x0202
#define GL_ALWAYS 0x0207
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_KEEP 0x1E00
#define GL_REPLACE 0x1E01

#define GL_DIFFUSE 0x1201
#define GL_POSITION 0x1203
#define GL_AMBIENT_AND_DIFFUSE 0x1602
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_CLIP_PLANE0 0x3000
#define GL_LIGHT0 0x4000

#ifdef __cplusplus
extern "C" {
#endif

// Where the program made its latest call, for the page's panel, which names
// the line that made each call: glu.h notes it before each call, as its
// file's code (gl11FileCode) times 65536 plus its line.
extern unsigned gl11CallerPlace;

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glClear(GLbitfield mask);
void glFlush(void);
void glEnable(GLenum cap);
void glDisable(GLenum cap);
GLenum glGetError(void);
void glGetIntegerv(GLenum pname, GLint* params);

void glMatrixMode(GLenum mode);
void glLoadIdentity(void);
// The model-view stack holds 32 matrices and the projection stack 2, so a second nested projection
// push gives GL_STACK_OVERFLOW and copies nothing.
void glPushMatrix(void);
void glPopMatrix(void);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glScalef(GLfloat x, GLfloat y, GLfloat z);
void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);

void glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void glLightModelfv(GLenum pname, const GLfloat* params);
void glColorMaterial(GLenum face, GLenum mode);
// Reads four doubles during the call; if the current model-view matrix is singular, the earlier
// plane stays.
void glClipPlane(GLenum plane, const GLdouble* equation);

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void glStencilFunc(GLenum func, GLint ref, GLuint mask);
void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass);
void glBlendFunc(GLenum sfactor, GLenum dfactor);

void glBegin(GLenum mode);
void glEnd(void);
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz);
// Outside glBegin and glEnd the vertex is ignored without recording an error.
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);

#ifdef __cplusplus
}
#endif
