// The browser's fixed-function pipeline against hand-computed cases: where a
// point lands, how a vertex is lit, which side of clip plane 0 it is on, and
// what reaches the raster layer in which order. The raster layer is a stand-in
// that logs what it is handed.
#include "pipeline.h"
#include "stand_in.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct RasterCall {
    std::string what;  // "clear", "draw", "enable" or "disable"
    int count;         // the buffers cleared, the vertices drawn, or the capability
};
// The raster functions below append to this log in the order they are called, so a test can check
// order as well as content. It grows until reset() or rasterCalls() empties it.
std::vector<RasterCall> rasterLog;
// A test sets this to play an error raised in the raster layer; rasterError() hands it over once.
unsigned rasterPendingError = GL_NO_ERROR;

void reset()
{
    gl11Reset();
    resetStandIn();
    rasterLog.clear();
    rasterPendingError = GL_NO_ERROR;
}

}  // namespace

// This and the raster functions stand outside the unnamed namespace because they need external
// linkage: the pipeline and the other tests link against them.
StandInWebGL standIn;

void resetStandIn()
{
    standIn = StandInWebGL();
}

void rasterClear(unsigned mask)
{
    rasterLog.push_back({"clear", int(mask)});
}

// The log keeps just the vertex count and whether the batch was clipped. The vertices themselves
// are copied into standIn.drawn, one batch after another, so they can be examined after the call
// returns.
void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped)
{
    rasterLog.push_back({clipped ? "draw clipped" : "draw", count});
    standIn.drawn.insert(standIn.drawn.end(), vertices, vertices + count);
}

// Each call is logged, even one that changes nothing, while the set holds a capability at most
// once and erasing an absent one has no effect.
void rasterEnable(unsigned cap, bool on)
{
    rasterLog.push_back({on ? "enable" : "disable", int(cap)});
    if (on)
        standIn.enabled.insert(cap);
    else
        standIn.enabled.erase(cap);
}

// The other state calls are logged by name, with their first argument.
void rasterViewport(int x, int y, int width, int height)
{
    rasterLog.push_back({"viewport", x});
    const int viewport[4] = {x, y, width, height};
    std::copy(viewport, viewport + 4, standIn.viewport);
}

// The logged number is the red component cut to an int, so 0.3 is logged as 0. The exact colour is
// kept in standIn.clearColour.
void rasterClearColor(float red, float green, float blue, float alpha)
{
    rasterLog.push_back({"clearColor", int(red)});
    const float colour[4] = {red, green, blue, alpha};
    std::copy(colour, colour + 4, standIn.clearColour);
}

void rasterColorMask(bool red, bool green, bool blue, bool alpha)
{
    rasterLog.push_back({"colorMask", int(red)});
    const bool mask[4] = {red, green, blue, alpha};
    std::copy(mask, mask + 4, standIn.colourMask);
}

void rasterStencilFunc(unsigned func, int ref, unsigned mask)
{
    rasterLog.push_back({"stencilFunc", int(func)});
    standIn.stencilFunc = func;
    standIn.stencilRef = ref;
    standIn.stencilMask = mask;
}

void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass)
{
    rasterLog.push_back({"stencilOp", int(fail)});
    const unsigned ops[3] = {fail, zfail, zpass};
    std::copy(ops, ops + 3, standIn.stencilOp);
}

void rasterBlendFunc(unsigned sfactor, unsigned dfactor)
{
    rasterLog.push_back({"blendFunc", int(sfactor)});
    standIn.blendFactors[0] = sfactor;
    standIn.blendFactors[1] = dfactor;
}

// The answer is 8 whichever value is asked for; the stencil bits query below checks that this
// number reaches the caller.
void rasterGetIntegerv(unsigned, int* params)
{
    *params = 8;
}

// Reading clears the error, as glGetError does, so a second read gives GL_NO_ERROR.
unsigned rasterError()
{
    const unsigned error = rasterPendingError;
    rasterPendingError = GL_NO_ERROR;
    return error;
}

// Drains the log: a second call straight after returns an empty list. Of standIn only the drawn
// vertices are cleared; the enabled set, masks and other state stay as they are.
std::vector<std::string> rasterCalls()
{
    std::vector<std::string> calls;
    for (const RasterCall& c : rasterLog)
        calls.push_back(c.what + " " + std::to_string(c.count));
    // The vertices follow after the whole call list, not beside their draws. Which draw a vertex
    // belongs to follows from the counts in the draw entries.
    for (const Gl11Vertex& v : standIn.drawn)
        calls.push_back("at " + std::to_string(v.position[0]) + " " + std::to_string(v.position[1]) + " " +
                        std::to_string(v.position[2]) + " lit " + std::to_string(v.colour[0]));
    rasterLog.clear();
    standIn.drawn.clear();
    return calls;
}

namespace {

// Expected values are written to about five decimals, such as 0.41667 for 5/12, so the tolerance
// must be wider than that rounding.
const float kTolerance = 1e-4f;

// The renderer's light set-up, with the light placed by each case.
void lightAsTheRenderer()
{
    // The ambient term comes from the light model and the diffuse term from light 0. With both at
    // 0.5, a vertex facing the light gets 0.5 + 0.5 = 1 times its colour.
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    // Ambient and diffuse material both follow glColor from here, so the cases can set the
    // material through the current colour.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
}

// The position goes through the model-view matrix current at this call. A case's outcome therefore
// depends on whether it places the light before or after its matrix calls; w = 0 makes the light
// directional.
void placeLight(float x, float y, float z, float w)
{
    const GLfloat position[] = {x, y, z, w};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

// The distance to this plane is -y in the coordinates current at the call: a point at y = -2 is
// kept with distance 2, one at y = 1 is cut with distance -1.
void cutBelowFloor()
{
    const GLdouble rownanie[] = {0, -1, 0, 0};
    glClipPlane(GL_CLIP_PLANE0, rownanie);
}

// A camera, a move and two turns together, so that a plane given under it is tested against a
// matrix with both rotation and translation.
void sceneMatrix()
{
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glTranslatef(0.3f, 0.2f, 0);
    glRotatef(30, 0, 1, 0);
    glRotatef(20, 1, 0, 0);
}

std::string str(const float* v, int n)
{
    std::string s = "(";
    for (int k = 0; k < n; k++)
        s += (k ? ", " : "") + std::to_string(v[k]);
    return s + ")";
}

// Compares the whole array and reports it in one message, so a failure shows the right components
// beside the wrong ones. A NaN fails too, because no comparison with it is true.
void expectNear(const std::string& name, const char* what, const float* expected, const float* actual, int n)
{
    bool same = true;
    for (int k = 0; k < n; k++)
        same = same && std::fabs(expected[k] - actual[k]) < kTolerance;
    EXPECT_TRUE(same) << name << ": " << what << " expected " << str(expected, n) << ", got " << str(actual, n);
}

// clip holds x, y, z and w before the division by w, so the far plane's centre is written (0, 0,
// 50, 50), which divides to depth 1.
struct TransformCase {
    const char* name;
    void (*setup)();
    float point[3];
    float clip[4];
};

TEST(Gl11Subset, PlacesPointsWhereTheMatrixCallsPutThem)
{
    // Two cases by hand. For the quarter turn about (0, 1, 1) the unit axis is (0, 0.70711,
    // 0.70711); the part of (0, 1, 0) along it is (0, 0.5, 0.5), and the axis crossed with the
    // point gives x = -0.70711. For the near corner, x scales by 2 x 0.3 / 0.2 = 3 and y by 0.6 /
    // 0.15 = 4, so 0.1 and 0.075 both become 0.3, equal to w.
    const TransformCase cases[] = {
        {"the renderer's camera moves the scene 10 away", [] { gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0); },
         {1, 2, 3}, {1, 2, -7, 1}},
        {"a camera on +x sees +z to its left", [] { gluLookAt(10, 0, 0, 0, 0, 0, 0, 1, 0); },
         {0, 0, 1}, {-1, 0, -10, 1}},
        {"a rotation's axis is normalised", [] { glRotatef(90, 0, 0, 2); },
         {1, 0, 0}, {0, 1, 0, 1}},
        {"the cube's quarter turn about (0, 1, 1)", [] { glRotatef(90, 0, 1, 1); },
         {0, 1, 0}, {-0.70711f, 0.5f, 0.5f, 1}},
        {"a turn past a whole one: 390 degrees is 30", [] { glRotatef(390, 0, 0, 1); },
         {1, 0, 0}, {0.86603f, 0.5f, 0, 1}},
        {"a turn backwards: -100 degrees", [] { glRotatef(-100, 0, 0, 1); },
         {1, 0, 0}, {-0.17365f, -0.98481f, 0, 1}},
        {"ten whole turns and a quarter of one", [] { glRotatef(3690, 1, 0, 0); },
         {0, 1, 0}, {0, 0, 1, 1}},
        {"a later call acts first on the point", [] { glTranslatef(1, 0, 0); glRotatef(90, 0, 0, 1); },
         {1, 0, 0}, {1, 1, 0, 1}},
        {"the mirror flips y", [] { glScalef(1, -1, 1); },
         {1, 2, 3}, {1, -2, 3, 1}},
        {"pop returns to the pushed matrix", [] { glTranslatef(1, 0, 0); glPushMatrix(); glTranslatef(5, 0, 0); glPopMatrix(); },
         {0, 0, 0}, {1, 0, 0, 1}},
        {"the near plane's corner is the view's corner",
         [] { glMatrixMode(GL_PROJECTION); glFrustum(-0.1, 0.1, -0.075, 0.075, 0.3, 50); glMatrixMode(GL_MODELVIEW); },
         {0.1f, 0.075f, -0.3f}, {0.3f, 0.3f, -0.3f, 0.3f}},
        {"the far plane's centre is at depth 1",
         [] { glMatrixMode(GL_PROJECTION); glFrustum(-0.1, 0.1, -0.075, 0.075, 0.3, 50); glMatrixMode(GL_MODELVIEW); },
         {0, 0, -50}, {0, 0, 50, 50}},
        {"loading the model-view identity keeps the projection",
         [] { glMatrixMode(GL_PROJECTION); glScalef(2, 2, 2); glMatrixMode(GL_MODELVIEW); glTranslatef(9, 9, 9); glLoadIdentity(); },
         {1, 1, 1}, {2, 2, 2, 1}},
    };
    for (const TransformCase& c : cases) {
        // Some setups change the projection, which would carry over into the next case without a
        // reset.
        reset();
        c.setup();
        // gl11Vertex returns the transformed vertex directly, so these cases need no glBegin and
        // no raster call.
        const Gl11Vertex v = gl11Vertex(c.point[0], c.point[1], c.point[2]);
        expectNear(c.name, "clip position", c.clip, v.position, 4);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
    }
}

TEST(Gl11Subset, FrustumWithInvalidArgumentsChangesNothing)
{
    // Each case breaks one condition of glFrustum: opposite sides must differ, near and far must
    // be positive, and they must not be equal. Equal values would divide by zero in the matrix.
    struct Case {
        const char* name;
        double left, right, bottom, top, zNear, zFar;
    } cases[] = {
        {"a window of no height: bottom == top", -0.1, 0.1, 0, 0, 0.3, 50},
        {"left == right", 0.1, 0.1, -0.1, 0.1, 0.3, 50},
        {"near at the eye", -0.1, 0.1, -0.1, 0.1, 0, 50},
        {"near behind the eye", -0.1, 0.1, -0.1, 0.1, -1, 50},
        {"far at the eye", -0.1, 0.1, -0.1, 0.1, 0.3, 0},
        {"near == far", -0.1, 0.1, -0.1, 0.1, 2, 2},
    };
    for (const Case& c : cases) {
        reset();
        glMatrixMode(GL_PROJECTION);
        // A projection other than the identity makes a change visible: it sends (1, 1, 1) to (2,
        // 2, 2, 1), and a frustum multiplied onto it or put in its place would give another
        // result.
        glScalef(2, 2, 2);
        glFrustum(c.left, c.right, c.bottom, c.top, c.zNear, c.zFar);
        glMatrixMode(GL_MODELVIEW);
        const float unchanged[4] = {2, 2, 2, 1};
        expectNear(c.name, "clip position of (1, 1, 1)", unchanged, gl11Vertex(1, 1, 1).position, 4);
        EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE)) << c.name;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name << ": the error is read once";
    }
}

// lit is the final colour, its alpha included. The colour is set before setup runs and the normal
// after it, so a setup may still change the material or the matrix.
struct LightCase {
    const char* name;
    void (*setup)();  // after the renderer's light set-up and the colour
    float colour[4];
    float normal[3];
    float vertex[3];
    float lit[4];
};

TEST(Gl11Subset, LightsEachVertexAsTheFixedFunctionPipeline)
{
    // Ambient is colour x 0.5; light 0 adds colour x 0.5 x max(0, n . L).
    const LightCase cases[] = {
        {"light along the normal: ambient plus full diffuse", [] { placeLight(0, 0, 10, 1); },
         {0.5f, 0.5f, 0.8f, 1}, {0, 0, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.8f, 1}},
        {"the renderer's light over an upward normal: n . L = 2/3", [] { placeLight(5, 10, 10, 1); },
         {0.5f, 0.5f, 0.8f, 1}, {0, 1, 0}, {0, 0, 0}, {0.41667f, 0.41667f, 0.66667f, 1}},
        {"a normal facing away gets the ambient only", [] { placeLight(5, 10, 10, 1); },
         {0.5f, 0.5f, 0.8f, 1}, {0, -1, 0}, {0, 0, 0}, {0.25f, 0.25f, 0.4f, 1}},
        {"a positional light's direction depends on the vertex", [] { placeLight(0, 0, 1, 1); },
         {1, 1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {0.85355f, 0.85355f, 0.85355f, 1}},
        {"a directional light's does not", [] { placeLight(0, 0, 1, 0); },
         {1, 1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {1, 1, 1, 1}},
        {"the alpha is the diffuse material's: the floor stays at 0.3", [] { placeLight(5, 10, 10, 1); },
         {1, 1, 0, 0.3f}, {0, 1, 0}, {0, 0, 0}, {0.83333f, 0.83333f, 0, 0.3f}},
        {"under the mirror, the mirrored light lights the mirrored top", [] { glScalef(1, -1, 1); placeLight(5, 10, 10, 1); },
         {0.5f, 0.5f, 0.8f, 1}, {0, 1, 0}, {0, 0, 0}, {0.41667f, 0.41667f, 0.66667f, 1}},
        {"a light placed before the mirror lies on the far side of the mirrored top",
         [] { placeLight(5, 10, 10, 1); glScalef(1, -1, 1); },
         {0.5f, 0.5f, 0.8f, 1}, {0, 1, 0}, {0, 0, 0}, {0.25f, 0.25f, 0.4f, 1}},
        {"light and normal turned together keep their angle", [] { glRotatef(90, 1, 0, 0); placeLight(5, 10, 10, 1); },
         {0.5f, 0.5f, 0.8f, 1}, {0, 1, 0}, {0, 0, 0}, {0.41667f, 0.41667f, 0.66667f, 1}},
        {"light 0 off: the ambient only", [] { placeLight(0, 0, 10, 1); glDisable(GL_LIGHT0); },
         {0.5f, 0.5f, 0.8f, 1}, {0, 0, 1}, {0, 0, 0}, {0.25f, 0.25f, 0.4f, 1}},
        {"lighting off: the current colour as it is", [] { glDisable(GL_LIGHTING); },
         {1, 0, 0, 0.3f}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0, 0.3f}},
        {"without colour material the material keeps the last colour it took",
         [] { placeLight(0, 0, 10, 1); glDisable(GL_COLOR_MATERIAL); glColor3f(0, 0, 0); },
         {0.5f, 0.5f, 0.8f, 1}, {0, 0, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.8f, 1}},
    };
    for (const LightCase& c : cases) {
        reset();
        lightAsTheRenderer();
        // The colour must come after colour material is enabled, so that the material takes it.
        // The last case depends on this: it then disables colour material and sets black, which
        // must not reach the material.
        glColor4f(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
        c.setup();
        glNormal3f(c.normal[0], c.normal[1], c.normal[2]);
        const Gl11Vertex v = gl11Vertex(c.vertex[0], c.vertex[1], c.vertex[2]);
        expectNear(c.name, "colour", c.lit, v.colour, 4);
    }
}

// distance is signed: zero or more means the point is kept, below zero that it is cut.
struct ClipCase {
    const char* name;
    void (*setup)();  // gives the plane (0, -1, 0, 0) somewhere in it
    float point[3];
    float distance;
};

TEST(Gl11Subset, ClipPlaneStaysWhereItWasGiven)
{
    // A point is given in the coordinates current after setup. In the case with the later move,
    // (0, 1, 0) lands at y = -2 while the plane stays at y = 0, so the distance is 2. Under the
    // added mirror, y = -0.7 becomes 0.7 on the floor's scale, hence -0.7.
    const ClipCase cases[] = {
        {"under the identity a point below the floor is kept", [] { cutBelowFloor(); }, {0, -2, 0}, 2},
        {"under the identity a point above it is cut", [] { cutBelowFloor(); }, {0, 1, 0}, -1},
        {"given under a move, the plane moves with it", [] { glTranslatef(0, 1, 0); cutBelowFloor(); }, {0, -0.5f, 0}, 0.5f},
        {"a matrix changed after the plane does not move it", [] { cutBelowFloor(); glTranslatef(0, -3, 0); }, {0, 1, 0}, 2},
        {"given under a turn, the plane turns with it", [] { glRotatef(90, 0, 0, 1); cutBelowFloor(); }, {0, -1, 0}, 1},
        {"given under the scene matrix, the plane is the floor's", [] { sceneMatrix(); cutBelowFloor(); }, {0.5f, -0.7f, 0.2f}, 0.7f},
        {"and under the mirror on top of it, still the floor's", [] { sceneMatrix(); cutBelowFloor(); glScalef(1, -1, 1); },
         {0.5f, -0.7f, 0.2f}, -0.7f},
    };
    for (const ClipCase& c : cases) {
        reset();
        glEnable(GL_CLIP_PLANE0);
        c.setup();
        const float d = gl11Vertex(c.point[0], c.point[1], c.point[2]).clipDistance;
        EXPECT_NEAR(d, c.distance, kTolerance) << c.name;
    }

    // After the reset the plane is given but not enabled. The point at y = 1 would have distance
    // -1 if the plane counted.
    reset();
    cutBelowFloor();
    EXPECT_GE(gl11Vertex(0, 1, 0).clipDistance, 0) << "with clip plane 0 disabled nothing is cut";
}

// Twice the area of the triangle in x and y, positive when a, b, c run counter-clockwise: (0, 0),
// (1, 0), (1, 1) gives 1. There is no division by w, which is 1 here because the projection is the
// identity.
float signedArea(const Gl11Vertex& a, const Gl11Vertex& b, const Gl11Vertex& c)
{
    return (b.position[0] - a.position[0]) * (c.position[1] - a.position[1]) -
           (c.position[0] - a.position[0]) * (b.position[1] - a.position[1]);
}

TEST(Gl11Subset, QuadsReachTheRasteriserAsTrianglesInOrder)
{
    reset();
    lightAsTheRenderer();  // fixed-function state is not the raster layer's
    glColor4f(1, 0, 0, 0.3f);
    glBegin(GL_QUADS);  // two counter-clockwise unit squares, side by side
    for (float x : {0.0f, 2.0f}) {
        glVertex3f(x, 0, 0);
        glVertex3f(x + 1, 0, 0);
        glVertex3f(x + 1, 1, 0);
        glVertex3f(x, 1, 0);
    }
    // These two vertices must neither be drawn nor be carried over to start the next glBegin's
    // first quad, which would upset the count of 18 below.
    glVertex3f(9, 9, 0);  // an incomplete quad is dropped
    glVertex3f(9, 8, 0);
    glEnd();
    glBegin(GL_QUADS);  // the colour stays current into the next pair
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    EXPECT_TRUE(rasterLog.empty()) << "nothing is drawn before the raster state changes";

    // Enabling blending is raster state, so the batch must be handed over first, or the quads
    // would be drawn blended. Hence the draw comes before the enable in the log.
    glEnable(GL_BLEND);
    // The assertions on size stop the test before the indexing below could run past the end.
    ASSERT_EQ(rasterLog.size(), 2u);
    EXPECT_EQ(rasterLog[0].what, "draw");
    EXPECT_EQ(rasterLog[0].count, 18) << "three quads, two triangles each";
    EXPECT_EQ(rasterLog[1].what, "enable");
    EXPECT_EQ(rasterLog[1].count, GL_BLEND);
    ASSERT_EQ(standIn.drawn.size(), 18u);
    for (int t = 0; t < 6; t++)
        EXPECT_GT(signedArea(standIn.drawn[3 * t], standIn.drawn[3 * t + 1], standIn.drawn[3 * t + 2]), 0)
            << "triangle " << t << " keeps the quad's counter-clockwise winding";
    // A quad with corners 0, 1, 2, 3 becomes the triangles 0, 1, 2 and 0, 2, 3, which share the
    // diagonal and keep the winding.
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 6; k++) {
        const float expected[2] = {corners[k][0], corners[k][1]};
        expectNear("first quad, vertex " + std::to_string(k), "x, y", expected, standIn.drawn[k].position, 2);
    }
    // The initial normal faces light 0's initial direction: fully lit, 0.5 + 0.5.
    const float lastColour[4] = {1, 0, 0, 0.3f};
    expectNear("the third quad, set before the first pair", "colour", lastColour, standIn.drawn[17].colour, 4);
}

// One quad, which reaches the raster layer as 6 vertices; the draw counts expected below are
// multiples of that.
void unitQuad()
{
    glBegin(GL_QUADS);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(0, 1, 0);
    glEnd();
}

// Joins the log into one line without emptying it, unlike rasterCalls(). The standIn vertices are
// left out.
std::string logText()
{
    std::string text;
    for (const RasterCall& c : rasterLog) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", unsigned(c.count));
        // Comparing the first four letters catches both "draw" and "draw clipped", whose counts
        // are written in decimal. The other numbers are masks, enums or small arguments and stay
        // in hex.
        text += (text.empty() ? "" : ", ") + c.what + " " + (c.what.compare(0, 4, "draw") == 0 ? std::to_string(c.count) : hex);
    }
    return text;
}

TEST(Gl11Subset, ClearsAndDrawsReachTheRasteriserInTheProgramsOrder)
{
    // Adjoining clears merge by joining their masks: 4000 for colour, 100 for depth and 400 for
    // stencil make 4500.
    struct Case {
        const char* name;
        void (*calls)();
        const char* log;  // clear masks and capabilities in hex
    } cases[] = {
        {"the frame's clears with only matrix calls between are one",
         [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); glLoadIdentity(); gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
              // A clear is held back until something forces it out, so the case ends with a raster
              // state change to bring it into the log.
              glClear(GL_STENCIL_BUFFER_BIT); glEnable(GL_STENCIL_TEST); },
         "clear 4500, enable b90"},
        {"a draw between two clears keeps them apart",
         [] { glClear(GL_COLOR_BUFFER_BIT); unitQuad(); glClear(GL_STENCIL_BUFFER_BIT); glEnable(GL_BLEND); },
         "clear 4000, draw 6, clear 400, enable be2"},
        {"so does a raster state change",
         [] { glClear(GL_COLOR_BUFFER_BIT); glEnable(GL_DEPTH_TEST); glClear(GL_STENCIL_BUFFER_BIT); glDisable(GL_DEPTH_TEST); },
         "clear 4000, enable b71, clear 400, disable b71"},
        {"fixed-function state stays out of the raster layer and ends no batch",
         [] { unitQuad(); glEnable(GL_LIGHTING); glMatrixMode(GL_PROJECTION); unitQuad(); glDisable(GL_CULL_FACE); },
         "draw 12, disable b44"},
        {"a batch with vertices made under clip plane 0 is drawn clipped",
         [] { unitQuad(); glEnable(GL_CLIP_PLANE0); unitQuad(); glDisable(GL_CLIP_PLANE0); unitQuad(); glEnable(GL_BLEND);
              // Switching the plane on or off does not end the batch, so the quads made before,
              // under and after it go out as one clipped draw of 18. The quad after the enable is
              // in a new batch with no such vertices and is drawn unclipped.
              unitQuad(); glDisable(GL_BLEND); },
         "draw clipped 18, enable be2, draw 6, disable be2"},
        {"reading the error draws what is batched", [] { unitQuad(); glGetError(); }, "draw 6"},
    };
    for (const Case& c : cases) {
        reset();
        c.calls();
        EXPECT_EQ(logText(), c.log) << c.name;
    }
}

// Tries each call with a clear waiting, with a clear and a draw waiting, and between glBegin and
// glEnd. A call that failed to hand over what is waiting would let its new state affect earlier
// drawing.
TEST(Gl11Subset, EveryRasterStateCallDrawsWhatCameBeforeIt)
{
    struct Case {
        const char* name;
        void (*call)();
        const char* log;  // what the call itself hands the raster layer
    } cases[] = {
        {"glEnable", [] { glEnable(GL_DEPTH_TEST); }, "enable b71"},
        {"glDisable", [] { glDisable(GL_CULL_FACE); }, "disable b44"},
        {"glViewport", [] { glViewport(7, 0, 400, 300); }, "viewport 7"},
        {"glClearColor", [] { glClearColor(1, 0, 0, 0); }, "clearColor 1"},
        {"glColorMask", [] { glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); }, "colorMask 0"},
        {"glStencilFunc", [] { glStencilFunc(GL_EQUAL, 1, 1); }, "stencilFunc 202"},
        {"glStencilOp", [] { glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE); }, "stencilOp 1e01"},
        {"glBlendFunc", [] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }, "blendFunc 302"},
        // No WebGL flush(): the browser submits when the page yields.
        {"glFlush", [] { glFlush(); }, ""},
        {"glGetError", [] { glGetError(); }, ""},
    };
    for (const Case& c : cases) {
        // An empty text means the call adds no entry of its own, though it must still push out
        // what is waiting; the separator is then left out.
        const std::string own = c.log;
        reset();
        glClear(GL_COLOR_BUFFER_BIT);
        c.call();
        EXPECT_EQ(logText(), "clear 4000" + (own.empty() ? "" : ", " + own)) << c.name << " after a clear";

        reset();
        glClear(GL_COLOR_BUFFER_BIT);
        unitQuad();
        c.call();
        EXPECT_EQ(logText(), "clear 4000, draw 6" + (own.empty() ? "" : ", " + own)) << c.name << " after a draw";

        reset();
        glBegin(GL_QUADS);
        c.call();
        glEnd();
        // glGetError is left out because the checks here use it themselves to read the error the
        // misplaced call recorded.
        if (std::string(c.name) != "glGetError") {
            EXPECT_EQ(logText(), "") << c.name << " inside glBegin/glEnd changes nothing";
            EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION)) << c.name << " inside glBegin/glEnd";
        }
    }
    // Starting from 0 shows that the 8 was written by the query and was not there before.
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8) << "a query is the raster layer's";
}

TEST(Gl11Subset, ErrorsAreRecordedOnceAndReadInTurn)
{
    reset();
    // The model-view stack holds a single matrix after the reset, so there is nothing to pop and
    // an underflow is recorded.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glPushMatrix();  // past the projection stack's two entries
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_UNDERFLOW)) << "the first error is kept";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "later ones are not queued";

    // The projection stack is still full, since the failed push changed nothing. This push
    // overflows again and is now recorded, the earlier error having been read.
    glPushMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_OVERFLOW));

    // The pipeline has no error of its own left at this point, so the value read must come from
    // rasterError().
    rasterPendingError = GL_INVALID_ENUM;
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM)) << "the raster layer's error comes through";

    glBegin(GL_QUADS);
    // The mode is still projection from earlier in the test. Asking for model-view here must be
    // refused, which the check on gl11.projectionMode then confirms.
    glMatrixMode(GL_MODELVIEW);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION)) << "matrix calls inside begin/end";
    EXPECT_TRUE(gl11.projectionMode) << "and they change nothing";
}

}  // namespace
