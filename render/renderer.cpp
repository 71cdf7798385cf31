// A planar mirror from the stencil buffer, in four passes over one frame:
//
//   1. Mark the floor: draw it with colour and depth writes off and front faces
//      only, writing 1 into the stencil buffer wherever its upper side shows.
//   2. Draw the cube mirrored through y = 0, only where the stencil holds 1 and
//      only below the floor (clip plane 0), so the image stays inside the mirror.
//   3. Draw the real cube, depth-tested against its image.
//   4. Blend the floor over everything at 30 % opacity: it tints the image below
//      it and lies dim over the black background elsewhere.
//
// Seen from below, the culled floor marks nothing in pass 1, so no image shows.
#include "render/renderer.h"

#include "render/geometry.h"
#include "render/gl.h"

void initGL()
{
    const GLfloat kolor_otoczenie[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat kolor1_rozproszone[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat pozycja[] = {5, 10, 10, 1};

    glViewport(0, 0, viewState.viewportWidth, viewState.viewportHeight);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane keeps its width; its height follows the window. An empty
    // client (before the first size message, or minimised) has no aspect:
    // keep the identity rather than hand glFrustum a NaN or empty extent.
    if (viewState.viewportWidth > 0 && viewState.viewportHeight > 0) {
        const float aspect = float(viewState.viewportHeight) / float(viewState.viewportWidth);
        glFrustum(-0.1, 0.1, -0.1 * aspect, 0.1 * aspect, 0.3, 50.0);
    }
    glMatrixMode(GL_MODELVIEW);

    glEnable(GL_DEPTH_TEST);

    // The drawing colour becomes the ambient and diffuse material of both sides.
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kolor_otoczenie);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kolor1_rozproszone);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, pozycja);

    // Set once; blending itself is on only for the last floor pass.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void renderFrame()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glTranslatef(viewState.sceneOffsetX, viewState.sceneOffsetY, 0);
    glRotatef(viewState.angleY, 0, 1, 0);
    glRotatef(viewState.angleX, 1, 0, 0);

    drawReflectedScene();

    glFlush();
    SwapBuffers(hDC);
}

void drawReflectedScene()
{
    const GLdouble rownanie[] = {0, -1, 0, 0};

    // Pass 1: the floor's visible upper side becomes stencil 1; nothing else is written.
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_CULL_FACE);
    drawFloor();

    // Pass 2: the mirror image, inside the mark and under the floor plane.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Given under the scene matrix, the plane stays fixed to the floor: keep y <= 0.
    glEnable(GL_CLIP_PLANE0);
    glClipPlane(GL_CLIP_PLANE0, rownanie);
    glPushMatrix();
    glScalef(1, -1, 1);
    drawCube();
    glPopMatrix();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_STENCIL_TEST);

    // Pass 3: the real cube, neither masked nor clipped.
    drawCube();

    // Pass 4: the floor at 30 % over the image and the background.
    glEnable(GL_BLEND);
    drawFloor();
    glDisable(GL_BLEND);
}
