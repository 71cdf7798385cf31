// The fixed-function pipeline of OpenGL 1.1, as far as the program uses it,
// computed per vertex on the CPU:
//
//   1. glVertex3f takes the vertex to eye space with the model-view matrix and
//      to clip space with the projection matrix.
//   2. With lighting on it gets the lit colour of the one-sided model: the
//      material's ambient times the light-model ambient, plus, for light 0, the
//      material's diffuse times the light's diffuse times max(0, n . L); the
//      alpha is the diffuse material's. Light 0 is positional or directional as
//      its w says, has no attenuation, no spot cut-off and black ambient; the
//      material's specular and emission are black, so no other term shows.
//   3. Its distance to clip plane 0 is the eye-space plane times the eye-space
//      vertex.
//   4. Each fourth vertex closes a quad, which becomes two triangles of the
//      same winding, batched until the drawing state changes: depth, stencil,
//      blending, culling, colour mask, clear colour and viewport go to the
//      raster layer as they are, after the triangles batched before them.
//   5. Clears with nothing drawn and no drawing state changed between them are
//      one clear: the frame's colour and depth clear and the mirror's stencil
//      clear, with only matrix calls between them, cost one pass over the
//      buffers instead of two.
//   6. While asked, each triangle is clipped and tested for its facing as GL
//      would, on the CPU, only to count what is drawn: the page's panel
//      tells from it what a pass drew without reading a pixel back.
//
// Against Mesa's llvmpipe the frames differ only on edges, where rasterisers
// place edge pixels with their own sub-pixel precision (tests/web/match_test.cpp
// checks it, and says what was measured).
#include "pipeline.h"

#include <cmath>
#include <cstring>

Gl11State gl11;

static void loadIdentity(Gl11Matrix m)
{
    static const Gl11Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof(Gl11Matrix));
}

void gl11Reset()
{
    gl11 = Gl11State();
    loadIdentity(gl11.modelview[0]);
    loadIdentity(gl11.projection[0]);
}

static const bool gl11Initialised = (gl11Reset(), true);

// Records an error unless one is already waiting to be read, as GL does.
static void gl11Error(unsigned error)
{
    if (gl11.error == GL_NO_ERROR)
        gl11.error = error;
}

// Every call that changes the drawing state, and every call that must see what
// was drawn, runs this first, so that drawing keeps the program's order.
void gl11FlushBatch()
{
    if (gl11.pendingClear != 0) {
        rasterClear(gl11.pendingClear);
        gl11.pendingClear = 0;
    }
    if (gl11.batch.empty())
        return;
    rasterDraw(gl11.batch.data(), int(gl11.batch.size()), gl11.batchClipped);
    gl11.batch.clear();
    gl11.batchClipped = false;
}

static float* currentMatrix()
{
    return gl11.projectionMode ? gl11.projection[gl11.projectionTop] : gl11.modelview[gl11.modelviewTop];
}

static const float* modelview()
{
    return gl11.modelview[gl11.modelviewTop];
}

// The current matrix becomes current x m, as every GL matrix call does.
static void multiply(const Gl11Matrix m)
{
    float* c = currentMatrix();
    Gl11Matrix product;
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++)
                sum += double(c[k * 4 + row]) * m[col * 4 + k];
            product[col * 4 + row] = float(sum);
        }
    std::memcpy(c, product, sizeof(Gl11Matrix));
}

static void transform(const float* m, const float in[4], float out[4])
{
    for (int row = 0; row < 4; row++)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

// The inverse of the upper 3 x 3 of a column-major matrix, row-major in
// `inverse`. False when it is singular.
static bool invert3(const float* m, double inverse[9])
{
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0)
        return false;
    const double adjugate[9] = {e * i - f * h, c * h - b * i, b * f - c * e,
                                f * g - d * i, a * i - c * g, c * d - a * f,
                                d * h - e * g, b * g - a * h, a * e - b * d};
    for (int k = 0; k < 9; k++)
        inverse[k] = adjugate[k] / det;
    return true;
}

// Between glBegin and glEnd only the vertex calls are accepted: any other
// is refused with GL_INVALID_OPERATION and changes nothing, as GL does.
static bool refusedInsideBeginEnd()
{
    if (gl11.inBegin)
        gl11Error(GL_INVALID_OPERATION);
    return gl11.inBegin;
}

void pipelineMatrixMode(GLenum mode)
{
    if (refusedInsideBeginEnd())
        return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
        gl11Error(GL_INVALID_ENUM);
        return;
    }
    gl11.projectionMode = mode == GL_PROJECTION;
}

void pipelineLoadIdentity(void)
{
    if (!refusedInsideBeginEnd())
        loadIdentity(currentMatrix());
}

void pipelinePushMatrix(void)
{
    if (refusedInsideBeginEnd())
        return;
    int& top = gl11.projectionMode ? gl11.projectionTop : gl11.modelviewTop;
    const int depth = gl11.projectionMode ? 2 : 32;
    if (top + 1 == depth) {
        gl11Error(GL_STACK_OVERFLOW);
        return;
    }
    const float* below = currentMatrix();
    top++;
    std::memcpy(currentMatrix(), below, sizeof(Gl11Matrix));
}

void pipelinePopMatrix(void)
{
    if (refusedInsideBeginEnd())
        return;
    int& top = gl11.projectionMode ? gl11.projectionTop : gl11.modelviewTop;
    if (top == 0) {
        gl11Error(GL_STACK_UNDERFLOW);
        return;
    }
    top--;
}

static void translate(float x, float y, float z)
{
    const Gl11Matrix m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    multiply(m);
}

void pipelineTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (!refusedInsideBeginEnd())
        translate(x, y, z);
}

void pipelineScalef(GLfloat x, GLfloat y, GLfloat z)
{
    const Gl11Matrix m = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    if (!refusedInsideBeginEnd())
        multiply(m);
}

// The sine and cosine of an angle in degrees, brought to within 45 degrees
// of a right angle first, where a short series is exact to a double: the
// library's, for radians of any size, would weigh 3 KB of the page's
// download. Right angles come out exact.
static void sineCosine(double degrees, double& sine, double& cosine)
{
    const double turned = degrees - 360 * std::floor(degrees / 360);
    const int quarter = int(std::floor(turned / 90 + 0.5));
    const double x = (turned - 90 * quarter) * 3.14159265358979323846 / 180, xx = x * x;
    double s = 0, c = 0;
    for (int n = 16; n > 0; n -= 2) {
        s = 1 - s * xx / ((n + 1) * n);
        c = 1 - c * xx / (n * (n - 1));
    }
    s *= x;
    const double sines[4] = {s, c, -s, -c};
    sine = sines[quarter % 4];
    cosine = sines[(quarter + 1) % 4];
}

// The axis is normalised first, as GL does; a zero axis turns nothing.
void pipelineRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (refusedInsideBeginEnd())
        return;
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (length == 0)
        return;
    const double ux = x / length, uy = y / length, uz = z / length;
    double s = 0, c = 0;
    sineCosine(angle, s, c);
    const double t = 1 - c;
    const Gl11Matrix m = {
        float(ux * ux * t + c),      float(uy * ux * t + uz * s), float(ux * uz * t - uy * s), 0,
        float(ux * uy * t - uz * s), float(uy * uy * t + c),      float(uy * uz * t + ux * s), 0,
        float(ux * uz * t + uy * s), float(uy * uz * t - ux * s), float(uz * uz * t + c),      0,
        0, 0, 0, 1};
    multiply(m);
}

// An empty extent or a near or far plane not in front of the eye is refused
// with GL_INVALID_VALUE and the matrix is left as it was.
void pipelineFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    if (refusedInsideBeginEnd())
        return;
    if (zNear <= 0 || zFar <= 0 || left == right || bottom == top || zNear == zFar) {
        gl11Error(GL_INVALID_VALUE);
        return;
    }
    const Gl11Matrix m = {
        float(2 * zNear / (right - left)), 0, 0, 0,
        0, float(2 * zNear / (top - bottom)), 0, 0,
        float((right + left) / (right - left)), float((top + bottom) / (top - bottom)),
        float(-(zFar + zNear) / (zFar - zNear)), -1,
        0, 0, float(-2 * zFar * zNear / (zFar - zNear)), 0};
    multiply(m);
}

// The eye looks down -z with the up vector's part across the view as +y.
void pipelineLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ,
               GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    if (refusedInsideBeginEnd())
        return;
    double f[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
    const double fLength = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (fLength == 0)
        return;
    for (double& v : f)
        v /= fLength;
    double s[3] = {f[1] * upZ - f[2] * upY, f[2] * upX - f[0] * upZ, f[0] * upY - f[1] * upX};
    const double sLength = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (sLength == 0)
        return;
    for (double& v : s)
        v /= sLength;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const Gl11Matrix m = {
        float(s[0]), float(u[0]), float(-f[0]), 0,
        float(s[1]), float(u[1]), float(-f[1]), 0,
        float(s[2]), float(u[2]), float(-f[2]), 0,
        0, 0, 0, 1};
    multiply(m);
    translate(float(-eyeX), float(-eyeY), float(-eyeZ));
}

// The position is taken to eye space by the model-view matrix current now.
void pipelineLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    if (refusedInsideBeginEnd())
        return;
    if (light != GL_LIGHT0 || (pname != GL_DIFFUSE && pname != GL_POSITION)) {
        gl11Error(GL_INVALID_ENUM);
        return;
    }
    if (pname == GL_DIFFUSE)
        std::memcpy(gl11.lightDiffuse, params, sizeof(gl11.lightDiffuse));
    else
        transform(modelview(), params, gl11.lightPosition);
}

void pipelineLightModelfv(GLenum pname, const GLfloat* params)
{
    if (refusedInsideBeginEnd())
        return;
    if (pname != GL_LIGHT_MODEL_AMBIENT) {
        gl11Error(GL_INVALID_ENUM);
        return;
    }
    std::memcpy(gl11.modelAmbient, params, sizeof(gl11.modelAmbient));
}

// Ambient and diffuse of both faces follow the current colour, which is also
// GL's initial choice, so this is the only one there is to accept.
void pipelineColorMaterial(GLenum face, GLenum mode)
{
    if (refusedInsideBeginEnd())
        return;
    if (face != GL_FRONT_AND_BACK || mode != GL_AMBIENT_AND_DIFFUSE)
        gl11Error(GL_INVALID_ENUM);
}

// The plane is taken to eye space by the inverse of the model-view matrix
// current now: eye plane = plane x M^-1. The model-view matrix here only ever
// holds turns, moves, scales and the camera, so M^-1 is the affine inverse.
void pipelineClipPlane(GLenum plane, const GLdouble* equation)
{
    if (refusedInsideBeginEnd())
        return;
    if (plane != GL_CLIP_PLANE0) {
        gl11Error(GL_INVALID_ENUM);
        return;
    }
    const float* m = modelview();
    double inverse[9];
    if (!invert3(m, inverse))
        return;
    double* eye = gl11.clipEquation;
    for (int col = 0; col < 3; col++)
        eye[col] = equation[0] * inverse[col] + equation[1] * inverse[3 + col] + equation[2] * inverse[6 + col];
    // The last column of M^-1 is -A^-1 t, so the constant gains -(plane x A^-1) . t.
    eye[3] = equation[3] - (eye[0] * m[12] + eye[1] * m[13] + eye[2] * m[14]);
}

static void setCapability(GLenum cap, bool on)
{
    switch (cap) {
    case GL_LIGHTING:
        gl11.lighting = on;
        return;
    case GL_LIGHT0:
        gl11.light0 = on;
        return;
    case GL_COLOR_MATERIAL:
        gl11.colourMaterial = on;
        if (on) {
            std::memcpy(gl11.materialAmbient, gl11.colour, sizeof(gl11.colour));
            std::memcpy(gl11.materialDiffuse, gl11.colour, sizeof(gl11.colour));
        }
        return;
    case GL_CLIP_PLANE0:
        gl11.clipPlane = on;
        return;
    default:
        gl11FlushBatch();
        rasterEnable(cap, on);
        if (cap == GL_DEPTH_TEST)
            gl11.drawing.depthTest = on;
        else if (cap == GL_STENCIL_TEST)
            gl11.drawing.stencilTest = on;
        else if (cap == GL_CULL_FACE)
            gl11.drawing.cullFace = on;
        else if (cap == GL_BLEND)
            gl11.drawing.blend = on;
    }
}

void pipelineEnable(GLenum cap)
{
    if (!refusedInsideBeginEnd())
        setCapability(cap, true);
}

void pipelineDisable(GLenum cap)
{
    if (!refusedInsideBeginEnd())
        setCapability(cap, false);
}

void pipelineClear(GLbitfield mask)
{
    if (refusedInsideBeginEnd())
        return;
    if (!gl11.batch.empty())
        gl11FlushBatch();
    gl11.pendingClear |= mask;
}

void pipelineViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (refusedInsideBeginEnd())
        return;
    gl11FlushBatch();
    rasterViewport(x, y, width, height);
    const int viewport[4] = {x, y, width, height};
    std::memcpy(gl11.drawing.viewport, viewport, sizeof(viewport));
}

void pipelineClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    if (refusedInsideBeginEnd())
        return;
    gl11FlushBatch();
    rasterClearColor(red, green, blue, alpha);
    const float colour[4] = {red, green, blue, alpha};
    std::memcpy(gl11.drawing.clearColour, colour, sizeof(colour));
}

void pipelineColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (refusedInsideBeginEnd())
        return;
    gl11FlushBatch();
    const bool mask[4] = {red != GL_FALSE, green != GL_FALSE, blue != GL_FALSE, alpha != GL_FALSE};
    rasterColorMask(mask[0], mask[1], mask[2], mask[3]);
    std::memcpy(gl11.drawing.colourMask, mask, sizeof(mask));
}

void pipelineStencilFunc(GLenum func, GLint ref, GLuint mask)
{
    if (refusedInsideBeginEnd())
        return;
    gl11FlushBatch();
    rasterStencilFunc(func, ref, mask);
    gl11.drawing.stencilFunc = func;
    gl11.drawing.stencilRef = ref;
    gl11.drawing.stencilMask = mask;
}

void pipelineStencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    if (refusedInsideBeginEnd())
        return;
    gl11FlushBatch();
    rasterStencilOp(fail, zfail, zpass);
    const unsigned ops[3] = {fail, zfail, zpass};
    std::memcpy(gl11.drawing.stencilOp, ops, sizeof(ops));
}

void pipelineBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (refusedInsideBeginEnd())
        return;
    gl11FlushBatch();
    rasterBlendFunc(sfactor, dfactor);
    gl11.drawing.blendFactors[0] = sfactor;
    gl11.drawing.blendFactors[1] = dfactor;
}

// Issues what is batched and no more: the browser hands the commands over
// when the page yields, so WebGL's own flush() would only cost the GPU
// process a round trip a frame.
void pipelineFlush(void)
{
    if (refusedInsideBeginEnd())
        return;
    gl11FlushBatch();
}

void pipelineGetIntegerv(GLenum pname, GLint* params)
{
    rasterGetIntegerv(pname, params);
}

GLenum pipelineGetError(void)
{
    gl11FlushBatch();  // a draw still batched may be the one in error
    const unsigned ours = gl11.error;
    gl11.error = GL_NO_ERROR;
    return ours != GL_NO_ERROR ? ours : rasterError();
}

void pipelineBegin(GLenum mode)
{
    if (refusedInsideBeginEnd())
        return;
    if (mode != GL_QUADS) {
        gl11Error(GL_INVALID_ENUM);
        return;
    }
    gl11.inBegin = true;
    gl11.quad.clear();
}

// Vertices left over after the last whole quad are dropped.
void pipelineEnd(void)
{
    if (!gl11.inBegin) {
        gl11Error(GL_INVALID_OPERATION);
        return;
    }
    gl11.inBegin = false;
}

// Colour and normal stay current across vertices and begin/end pairs.
static void setColour(float red, float green, float blue, float alpha)
{
    const float colour[4] = {red, green, blue, alpha};
    std::memcpy(gl11.colour, colour, sizeof(colour));
    if (gl11.colourMaterial) {
        std::memcpy(gl11.materialAmbient, colour, sizeof(colour));
        std::memcpy(gl11.materialDiffuse, colour, sizeof(colour));
    }
}

void pipelineColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    setColour(red, green, blue, alpha);
}

void pipelineColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    setColour(red, green, blue, 1);
}

void pipelineNormal3f(GLfloat nx, GLfloat ny, GLfloat nz)
{
    gl11.normal[0] = nx;
    gl11.normal[1] = ny;
    gl11.normal[2] = nz;
}

static bool counting = false;
static Gl11Triangles triangles;

void gl11CountTriangles(bool on)
{
    counting = on;
}

Gl11Triangles gl11Triangles()
{
    return triangles;
}

// A corner's clip-space position and distance to clip plane 0, and its
// distance inside plane k of the view's volume (-w <= x, y, z <= w), or,
// for k = 6, inside clip plane 0.
typedef double Corner[5];

static double inside(const Corner c, int k)
{
    return k == 6 ? c[4] : c[3] + (k % 2 ? -c[k / 2] : c[k / 2]);
}

// The triangle clipped one plane at a time, as GL clips it; what is left
// faces the eye when its window area winds counter-clockwise, GL's front
// face, and back faces are culled when culling is on.
static void countTriangle(const Gl11Vertex& a, const Gl11Vertex& b, const Gl11Vertex& c)
{
    Corner polygons[2][10];
    int n = 3;
    const Gl11Vertex* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; i++) {
        for (int k = 0; k < 4; k++)
            polygons[0][i][k] = corners[i]->position[k];
        polygons[0][i][4] = corners[i]->clipDistance;
    }
    int from = 0;
    for (int k = 0; k < 7 && n > 0; k++, from ^= 1) {
        const Corner* in = polygons[from];
        Corner* out = polygons[from ^ 1];
        int m = 0;
        for (int i = 0; i < n; i++) {
            const double* p = in[i];
            const double* q = in[(i + 1) % n];
            const double dp = inside(p, k), dq = inside(q, k);
            if (dp >= 0)
                std::memcpy(out[m++], p, sizeof(Corner));
            if ((dp >= 0) != (dq >= 0)) {
                const double t = dp / (dp - dq);
                for (int j = 0; j < 5; j++)
                    out[m][j] = p[j] + t * (q[j] - p[j]);
                m++;
            }
        }
        n = m;
        if (n == 0)
            (k == 6 ? triangles.cut : triangles.outside)++;
    }
    if (n == 0)
        return;
    const Corner* left = polygons[from];
    double area = 0;
    for (int i = 0; i < n; i++) {
        const double* p = left[i];
        const double* q = left[(i + 1) % n];
        if (p[3] <= 0 || q[3] <= 0)
            continue;
        area += p[0] / p[3] * (q[1] / q[3]) - q[0] / q[3] * (p[1] / p[3]);
    }
    if (area == 0)
        triangles.edgeOn++;
    else if (area < 0 && gl11.drawing.cullFace)
        triangles.culled++;
    else
        triangles.drawn++;
}

// A quad v0 v1 v2 v3 becomes the triangles v0 v1 v2 and v0 v2 v3.
void pipelineVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!gl11.inBegin)
        return;
    gl11.quad.push_back(gl11Vertex(x, y, z));
    gl11.batchClipped = gl11.batchClipped || gl11.clipPlane;
    if (gl11.quad.size() < 4)
        return;
    const Gl11Vertex* q = gl11.quad.data();
    const Gl11Vertex made[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    gl11.batch.insert(gl11.batch.end(), made, made + 6);
    if (counting) {
        countTriangle(q[0], q[1], q[2]);
        countTriangle(q[0], q[2], q[3]);
    }
    gl11.quad.clear();
}

static float clamp01(double v)
{
    return float(v < 0 ? 0 : v > 1 ? 1 : v);
}

Gl11Vertex gl11Vertex(float x, float y, float z)
{
    Gl11Vertex out;
    const float object[4] = {x, y, z, 1};
    float eye[4];
    transform(modelview(), object, eye);
    transform(gl11.projection[gl11.projectionTop], eye, out.position);

    const double* plane = gl11.clipEquation;
    out.clipDistance = gl11.clipPlane
        ? float(plane[0] * eye[0] + plane[1] * eye[1] + plane[2] * eye[2] + plane[3] * eye[3])
        : 1.0f;

    if (!gl11.lighting) {
        for (int k = 0; k < 4; k++)
            out.colour[k] = clamp01(gl11.colour[k]);
        return out;
    }
    // Normals go to eye space by the inverse transpose of the upper 3 x 3.
    double n[3] = {0, 0, 0};
    double inverse[9];
    if (invert3(modelview(), inverse))
        for (int col = 0; col < 3; col++)
            n[col] = gl11.normal[0] * inverse[col] + gl11.normal[1] * inverse[3 + col] + gl11.normal[2] * inverse[6 + col];

    double diffuse = 0;
    if (gl11.light0) {
        const float* p = gl11.lightPosition;
        double toLight[3];
        for (int k = 0; k < 3; k++)
            toLight[k] = p[3] != 0 ? p[k] / p[3] - eye[k] / eye[3] : p[k];
        const double length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
        const double cosine = length > 0 ? (n[0] * toLight[0] + n[1] * toLight[1] + n[2] * toLight[2]) / length : 0;
        diffuse = cosine > 0 ? cosine : 0;
    }
    const float* ambient = gl11.materialAmbient;
    const float* material = gl11.materialDiffuse;
    for (int k = 0; k < 3; k++)
        out.colour[k] = clamp01(double(ambient[k]) * gl11.modelAmbient[k] + diffuse * material[k] * gl11.lightDiffuse[k]);
    out.colour[3] = clamp01(material[3]);
    return out;
}

const Gl11State& gl11Current()
{
    return gl11;
}

Gl11State gl11Snapshot()
{
    gl11FlushBatch();
    return gl11;
}

// The one way the drawing state reaches WebGL whole: a restore, a context
// restored, a context of the page's own drawn on, and WebGL calls of the
// page's own made between the program's.
void gl11Reapply()
{
    const Gl11State::Drawing& r = gl11.drawing;
    rasterEnable(GL_DEPTH_TEST, r.depthTest);
    rasterEnable(GL_STENCIL_TEST, r.stencilTest);
    rasterEnable(GL_CULL_FACE, r.cullFace);
    rasterEnable(GL_BLEND, r.blend);
    rasterColorMask(r.colourMask[0], r.colourMask[1], r.colourMask[2], r.colourMask[3]);
    rasterStencilFunc(r.stencilFunc, r.stencilRef, r.stencilMask);
    rasterStencilOp(r.stencilOp[0], r.stencilOp[1], r.stencilOp[2]);
    rasterBlendFunc(r.blendFactors[0], r.blendFactors[1]);
    rasterClearColor(r.clearColour[0], r.clearColour[1], r.clearColour[2], r.clearColour[3]);
    if (r.viewport[2] > 0 && r.viewport[3] > 0)
        rasterViewport(r.viewport[0], r.viewport[1], r.viewport[2], r.viewport[3]);
}

void gl11Restore(const Gl11State& state)
{
    gl11 = state;
    gl11Reapply();
}
