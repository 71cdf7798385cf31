#pragma once

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ,
               GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ);

#ifdef __cplusplus
}
#endif

// A file's code: the low 16 bits of the FNV-1a hash of its name, as the
// build names it (render/renderer.cpp); scripts/web gives each file of the
// program's source the same code, and refuses two files with one.
constexpr unsigned gl11FileCode(const char* name, unsigned hash = 2166136261u)
{
    return *name ? gl11FileCode(name + 1, (hash ^ static_cast<unsigned char>(*name)) * 16777619u) : hash & 0xFFFFu;
}

template <unsigned place>
struct Gl11Place {
    static constexpr unsigned value = place;
};

// Each call of the program, SwapBuffers too, notes its file and line first
// into gl.h's gl11CallerPlace, at a cost of one store of a constant; but
// glVertex3f, which is made only between glBegin and glEnd and is named
// with them, so that the page is not larger by a store at each vertex. The
// macros are here, not in gl.h: the program includes this after windows.h
// and gl.h (render/gl.h), while the subset's and the panel's own files,
// which include WebGL's headers beside gl.h, declaring the same names, do
// not.
#define GL11_FROM_HERE(call) (gl11CallerPlace = Gl11Place<gl11FileCode(__FILE__) * 65536u + __LINE__>::value, call)
#define glViewport(...) GL11_FROM_HERE(glViewport(__VA_ARGS__))
#define glClearColor(...) GL11_FROM_HERE(glClearColor(__VA_ARGS__))
#define glClear(...) GL11_FROM_HERE(glClear(__VA_ARGS__))
#define glFlush(...) GL11_FROM_HERE(glFlush(__VA_ARGS__))
#define glEnable(...) GL11_FROM_HERE(glEnable(__VA_ARGS__))
#define glDisable(...) GL11_FROM_HERE(glDisable(__VA_ARGS__))
#define glGetError(...) GL11_FROM_HERE(glGetError(__VA_ARGS__))
#define glGetIntegerv(...) GL11_FROM_HERE(glGetIntegerv(__VA_ARGS__))
#define glMatrixMode(...) GL11_FROM_HERE(glMatrixMode(__VA_ARGS__))
#define glLoadIdentity(...) GL11_FROM_HERE(glLoadIdentity(__VA_ARGS__))
#define glPushMatrix(...) GL11_FROM_HERE(glPushMatrix(__VA_ARGS__))
#define glPopMatrix(...) GL11_FROM_HERE(glPopMatrix(__VA_ARGS__))
#define glTranslatef(...) GL11_FROM_HERE(glTranslatef(__VA_ARGS__))
#define glRotatef(...) GL11_FROM_HERE(glRotatef(__VA_ARGS__))
#define glScalef(...) GL11_FROM_HERE(glScalef(__VA_ARGS__))
#define glFrustum(...) GL11_FROM_HERE(glFrustum(__VA_ARGS__))
#define glLightfv(...) GL11_FROM_HERE(glLightfv(__VA_ARGS__))
#define glLightModelfv(...) GL11_FROM_HERE(glLightModelfv(__VA_ARGS__))
#define glColorMaterial(...) GL11_FROM_HERE(glColorMaterial(__VA_ARGS__))
#define glClipPlane(...) GL11_FROM_HERE(glClipPlane(__VA_ARGS__))
#define glColorMask(...) GL11_FROM_HERE(glColorMask(__VA_ARGS__))
#define glStencilFunc(...) GL11_FROM_HERE(glStencilFunc(__VA_ARGS__))
#define glStencilOp(...) GL11_FROM_HERE(glStencilOp(__VA_ARGS__))
#define glBlendFunc(...) GL11_FROM_HERE(glBlendFunc(__VA_ARGS__))
#define glBegin(...) GL11_FROM_HERE(glBegin(__VA_ARGS__))
#define glEnd(...) GL11_FROM_HERE(glEnd(__VA_ARGS__))
#define glColor3f(...) GL11_FROM_HERE(glColor3f(__VA_ARGS__))
#define glColor4f(...) GL11_FROM_HERE(glColor4f(__VA_ARGS__))
#define glNormal3f(...) GL11_FROM_HERE(glNormal3f(__VA_ARGS__))
#define SwapBuffers(...) GL11_FROM_HERE(SwapBuffers(__VA_ARGS__))
#define gluLookAt(...) GL11_FROM_HERE(gluLookAt(__VA_ARGS__))
