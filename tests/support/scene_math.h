#pragma once

// The tests' own model of where the scene lands on screen: camera, scene
// transform and frustum built from first principles, in double precision,
// independently of the program and of GL's matrix stack.
#include <array>
#include <cmath>

namespace scene {

struct Vec3 {
    double x, y, z;
};

// Column-major like OpenGL: m[col * 4 + row].
struct Mat4 {
    std::array<double, 16> m{};

    static Mat4 identity()
    {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    double& at(int row, int col) { return m[col * 4 + row]; }
    double at(int row, int col) const { return m[col * 4 + row]; }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++) {
            double s = 0;
            for (int k = 0; k < 4; k++)
                s += a.at(row, k) * b.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

inline Mat4 translate(double x, double y, double z)
{
    Mat4 r = Mat4::identity();
    r.at(0, 3) = x;
    r.at(1, 3) = y;
    r.at(2, 3) = z;
    return r;
}

inline Mat4 scale(double x, double y, double z) { return {{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}}; }

// Rotation by `degrees` about the axis (x, y, z), right-handed.
inline Mat4 rotate(double degrees, double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    Mat4 r = Mat4::identity();
    r.at(0, 0) = t * x * x + c;
    r.at(0, 1) = t * x * y - s * z;
    r.at(0, 2) = t * x * z + s * y;
    r.at(1, 0) = t * x * y + s * z;
    r.at(1, 1) = t * y * y + c;
    r.at(1, 2) = t * y * z - s * x;
    r.at(2, 0) = t * x * z - s * y;
    r.at(2, 1) = t * y * z + s * x;
    r.at(2, 2) = t * z * z + c;
    return r;
}

// A camera on the +Z axis looking at the origin with +Y up is a shift by the
// camera distance; that is all the program's camera is.
inline Mat4 cameraAt(double distance) { return translate(0, 0, -distance); }

inline Mat4 frustum(double l, double r, double b, double t, double n, double f)
{
    Mat4 p;
    p.at(0, 0) = 2 * n / (r - l);
    p.at(0, 2) = (r + l) / (r - l);
    p.at(1, 1) = 2 * n / (t - b);
    p.at(1, 2) = (t + b) / (t - b);
    p.at(2, 2) = -(f + n) / (f - n);
    p.at(2, 3) = -2 * f * n / (f - n);
    p.at(3, 2) = -1;
    return p;
}

struct View {
    double sceneOffsetX = -0.2, sceneOffsetY = 0, angleY = 30, angleX = 30;
    int width = 800, height = 600;
};

// Eye space of a scene point: camera, then the scene's shift and turns.
inline Mat4 sceneMatrix(const View& v)
{
    return cameraAt(10) * translate(v.sceneOffsetX, v.sceneOffsetY, 0) * rotate(v.angleY, 0, 1, 0) *
           rotate(v.angleX, 1, 0, 0);
}

inline Vec3 transform(const Mat4& m, const Vec3& p, double* w = nullptr)
{
    const double x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
    const double y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
    const double z = m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3);
    const double ww = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    if (w)
        *w = ww;
    return {x, y, z};
}

struct Pixel {
    double x, y;  // window pixels, origin at the bottom left as glReadPixels counts
    double depth;
};

// Where a scene point lands in the window: eye space, the frustum whose
// near plane is 0.2 wide and as tall as the window's shape says, then the
// viewport.
inline Pixel project(const View& v, const Vec3& scenePoint)
{
    const double aspect = double(v.height) / double(v.width);
    const Mat4 clip = frustum(-0.1, 0.1, -0.1 * aspect, 0.1 * aspect, 0.3, 50.0) * sceneMatrix(v);
    double w = 1;
    const Vec3 c = transform(clip, scenePoint, &w);
    return {(c.x / w + 1) / 2 * v.width, (c.y / w + 1) / 2 * v.height, (c.z / w + 1) / 2};
}

// Where the camera sits in scene coordinates: it sees the floor's upper side
// exactly when this lies above y = 0.
inline Vec3 cameraInScene(const View& v)
{
    // Undo the scene transform for the eye at the origin of eye space.
    const Mat4 inverse = rotate(-v.angleX, 1, 0, 0) * rotate(-v.angleY, 0, 1, 0) *
                         translate(-v.sceneOffsetX, -v.sceneOffsetY, 0) * translate(0, 0, 10);
    return transform(inverse, {0, 0, 0});
}

// The ray in scene coordinates through the centre of window pixel (px, py),
// counted from the bottom left: it starts at the camera and runs through the
// pixel's point on the near plane. Points along it are origin + t * direction.
struct Ray {
    Vec3 origin, direction;
};

inline Ray sceneRay(const View& v, int px, int py)
{
    const double aspect = double(v.height) / double(v.width);
    const double ndcX = (px + 0.5) / v.width * 2 - 1;
    const double ndcY = (py + 0.5) / v.height * 2 - 1;
    const Mat4 inverse = rotate(-v.angleX, 1, 0, 0) * rotate(-v.angleY, 0, 1, 0) *
                         translate(-v.sceneOffsetX, -v.sceneOffsetY, 0) * translate(0, 0, 10);
    const Vec3 o = transform(inverse, {0, 0, 0});
    const Vec3 n = transform(inverse, {ndcX * 0.1, ndcY * 0.1 * aspect, -0.3});
    return {o, {n.x - o.x, n.y - o.y, n.z - o.z}};
}

}  // namespace scene
