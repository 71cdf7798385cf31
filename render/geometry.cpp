#include "render/geometry.h"

#include "render/gl.h"
#include "view/view_state.h"

// An 8 x 8 checkerboard of translucent cells, 4 x 4 units in the plane y = 0,
// centred on the origin. Every cell winds counter-clockwise seen from +Y, so
// the upper side is the front face: the stencil pass culls the lower one.
void drawFloor()
{
    const float cellSize = 0.5f;
    const int cells = 8;
    const float alpha = 0.3f;

    glPushMatrix();
    glTranslatef(-(cellSize * cells) / 2, 0, -(cellSize * cells) / 2);
    glNormal3f(0, 1, 0);
    for (int i = 0; i < cells; i++) {
        for (int j = 0; j < cells; j++) {
            const float s = cellSize;
            glBegin(GL_QUADS);
            glColor4f(1, (i + j) % 2 == 0 ? 1.0f : 0.0f, 0, alpha);
            glVertex3f(i * s, 0, (j + 1) * s);
            glVertex3f((i + 1) * s, 0, (j + 1) * s);
            glVertex3f((i + 1) * s, 0, j * s);
            glVertex3f(i * s, 0, j * s);
            glEnd();
        }
    }
    glPopMatrix();
}

// A unit cube at (cubeX, cubeY, 0), given a quarter turn about (0, 1, 1) so it
// stands on an edge. Faces wind counter-clockwise seen from outside.
void drawCube()
{
    const float h = 0.5f;
    const GLfloat pozycja[] = {5, 10, 10, 1};

    glColor3f(0.5f, 0.5f, 0.8f);
    // Placed under the caller's matrix, so the mirrored pass mirrors the light too.
    glLightfv(GL_LIGHT0, GL_POSITION, pozycja);

    glPushMatrix();
    glTranslatef(viewState.cubeX, viewState.cubeY, 0);
    glRotatef(90, 0, 1, 1);
    glBegin(GL_QUADS);

    glNormal3f(0, 0, -1);  // back
    glVertex3f(-h, -h, -h);
    glVertex3f(-h, h, -h);
    glVertex3f(h, h, -h);
    glVertex3f(h, -h, -h);

    glNormal3f(0, 0, 1);  // front
    glVertex3f(-h, -h, h);
    glVertex3f(h, -h, h);
    glVertex3f(h, h, h);
    glVertex3f(-h, h, h);

    glNormal3f(-1, 0, 0);  // left
    glVertex3f(-h, -h, h);
    glVertex3f(-h, h, h);
    glVertex3f(-h, h, -h);
    glVertex3f(-h, -h, -h);

    glNormal3f(1, 0, 0);  // right
    glVertex3f(h, -h, h);
    glVertex3f(h, -h, -h);
    glVertex3f(h, h, -h);
    glVertex3f(h, h, h);

    glNormal3f(0, 1, 0);  // top
    glVertex3f(-h, h, h);
    glVertex3f(h, h, h);
    glVertex3f(h, h, -h);
    glVertex3f(-h, h, -h);

    glNormal3f(0, -1, 0);  // bottom
    glVertex3f(-h, -h, h);
    glVertex3f(-h, -h, -h);
    glVertex3f(h, -h, -h);
    glVertex3f(h, -h, h);

    glEnd();
    glPopMatrix();
}
