#pragma once
// Vector and rotation types with the game's conventions: +z forward, +y up, +x right
// (left-handed), Euler angles in degrees applied z, then x, then y.
#include <cmath>
#include <algorithm>

namespace engine {

// For the few small functions of the per-step paths that the optimiser, weighing the whole
// program, otherwise leaves out of line (see "inline rotations" below for why that costs).
#if defined(__GNUC__) || defined(__clang__)
#define ARENA_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define ARENA_ALWAYS_INLINE inline
#endif

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-8f ? *this / l : Vec3{};
  }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vec4&) const = default;
};

// Red, green, blue, alpha from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
constexpr Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Rotation by z degrees about z, then x about x, then y about y (all in world axes).
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation whose +z looks along `forward`, with +y as close to `up` as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  static Quat FromToRotation(Vec3 from, Vec3 to);

  // Euler angles in degrees, each in [0, 360), such that Euler(result) == *this.
  Vec3 EulerAngles() const;
  Quat Normalized() const;
  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only

  ARENA_ALWAYS_INLINE constexpr Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  ARENA_ALWAYS_INLINE constexpr Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v * 2.0f);  // the same bits as twice the cross, one multiplication sooner
    return v + t * w + Cross(u, t);
  }
};

// Summed in pairs: two additions in a row instead of three, on the path of every slerp.
constexpr float Dot(Quat a, Quat b) { return (a.x * b.x + a.y * b.y) + (a.z * b.z + a.w * b.w); }
// Spherical interpolation along the shorter arc; t is clamped to [0, 1]. Defined inline below.
inline Quat Slerp(const Quat& from, const Quat& to, float t);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

// Column-major 4x4 matrix, as OpenGL expects it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 Identity() { return {}; }
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);
  // View matrix of a camera at `eye` with rotation `rot` (camera looks along its +z).
  static Mat4 View(Vec3 eye, Quat rot);
  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 MultiplyPoint(Vec3 p) const;  // with perspective divide
  Mat4 Inverse() const;
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
};

// A half-line: cameras make them from screen points, physics casts them.
struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// ---------------------------------------------------------------- inline rotations
// A look rotation and a slerp towards it are what every moving thing asks for each step, so
// they are compiled into their callers: across a call a quaternion or vector travels in halves
// of two registers, which the compiled body stores and reads back piecewise, waiting on the
// store each time, and that wait cost as much as the arithmetic.

namespace math_detail {

// How far a squared length may stray from 1 for a rotation to count as of unit length: float
// rounding after a few products. Transforms keep such a rotation as it is, and so does a slerp.
inline constexpr float kUnitLengthSlack = 2e-6f;

// Keeps a quaternion of unit length within float rounding (kUnitLengthSlack) as it is: the test
// is then off the path of whoever uses the result. One close to it (within 1e-3)
// is brought back with one Newton step of 1/sqrt, which is exact to float rounding there;
// anything else is normalised the long way.
ARENA_ALWAYS_INLINE Quat Renormalized(Quat q) {
  float n = (q.x * q.x + q.y * q.y) + (q.z * q.z + q.w * q.w);
  if (std::fabs(n - 1.0f) <= kUnitLengthSlack) [[likely]] return q;
  if (std::fabs(n - 1.0f) > 1e-3f) return q.Normalized();
  float k = 1.5f - 0.5f * n;
  return {q.x * k, q.y * k, q.z * k, q.w * k};
}

// The look rotation about the world's up axis, the one almost every caller asks for: a turn
// about y (yaw) after a turn about x (pitch), each built from its half angle without a
// trigonometric call, and one normalisation for both. h is the forward's length in the ground
// plane, l its whole length. False when forward is too close to vertical to have a yaw.
ARENA_ALWAYS_INLINE bool UprightLook(Vec3 f, Quat& out) {
  float hh = f.x * f.x + f.z * f.z;
  float ll = hh + f.y * f.y;
  // Straight up or down, the general path picks an axis; too short or too long to square and
  // multiply in floats, it does the rest.
  if (!(hh > 1e-10f * ll) || !(ll > 1e-16f && ll < 1e30f)) return false;
  float h = std::sqrt(hh), l = std::sqrt(ll);
  // Yaw's half angle: (sin, cos) is proportional to (f.x, h + f.z), or to (h - f.z, f.x) when
  // the forward points backwards and h + f.z would lose its digits; both squared sum to 2h(h +- f.z).
  bool back = f.z < 0;
  float ys = back ? h - f.z : f.x;
  float yc = back ? f.x : h + f.z;
  float yawNorm = 2.0f * h * (back ? h - f.z : h + f.z);
  // Pitch's half angle: (sin, cos) proportional to (-f.y, l + h), squared sum 2l(l + h).
  float ps = -f.y, pc = l + h;
  float inv = 1.0f / std::sqrt(yawNorm * 2.0f * l * pc);
  // (0, ys, 0, yc) * (ps, 0, 0, pc); the sign that keeps w >= 0, as the basis path gives.
  if (yc < 0) inv = -inv;
  out = {yc * ps * inv, ys * pc * inv, -ys * ps * inv, yc * pc * inv};
  return true;
}

Quat GeneralLook(Vec3 forward, Vec3 up);

// sin(t * theta) / sin(theta) as a polynomial in cos(theta) = x, for x in [0, 1] and t in [0, 1]
// (D. Eberly, "A Fast and Accurate Algorithm for Computing SLERP"): eight terms of the series,
// the last one corrected so that the error stays within float rounding over the whole range,
// and always all eight, so that there is no guess about how many a pair of rotations needs
// (coins in flight change from near to far ones from one step to the next, and a missed guess
// costs more than the terms). A slerp takes it at k = 1 - t for the start's weight and at k = t
// for the end's; this returns the series, which the slerp multiplies by k through the ends
// (ready long before the series, so that product waits on nothing).
//
// The series is 1 + a0 (1 + a1 (1 + ... (1 + a7))) with a_i = (u_i k^2 - v_i)(x - 1): written
// out, the sum of the prefix products a0, a0 a1, ..., a0 ... a7. Those come out of a tree of
// products and the sum out of a tree of additions, so a weight waits on four multiplications and
// three additions in a row instead of eight of each (the nested form is all latency). Every term
// is positive, so the sum loses nothing to cancellation.
ARENA_ALWAYS_INLINE float SlerpSeries(float k, float xm1) {
  constexpr float kOnePlusMu = 1.90110745351730037f;
  constexpr float u[8] = {1.0f / (1 * 3), 1.0f / (2 * 5), 1.0f / (3 * 7),  1.0f / (4 * 9),
                          1.0f / (5 * 11), 1.0f / (6 * 13), 1.0f / (7 * 15), kOnePlusMu / (8 * 17)};
  constexpr float v[8] = {1.0f / 3, 2.0f / 5, 3.0f / 7, 4.0f / 9, 5.0f / 11, 6.0f / 13, 7.0f / 15, kOnePlusMu * 8 / 17};
  const float kk = k * k;
  float a[8];
  for (int i = 0; i < 8; ++i) a[i] = (u[i] * kk - v[i]) * xm1;
  const float p01 = a[0] * a[1], p23 = a[2] * a[3], p45 = a[4] * a[5], p67 = a[6] * a[7];
  const float p0123 = p01 * p23;
  const float p2 = a[0] + p01, p3 = p01 * a[2];
  const float p5 = p0123 * a[4], p6 = p0123 * p45, p7 = p0123 * (p45 * a[6]), p8 = p0123 * (p45 * p67);
  const float series = ((1.0f + p2) + (p3 + p0123)) + ((p5 + p6) + (p7 + p8));
  return series;
}

// Below this cosine (about 53 degrees apart) the series loses digits: the arc is halved first.
inline constexpr float kWideArc = 0.6f;

}  // namespace math_detail

ARENA_ALWAYS_INLINE Quat Slerp(const Quat& from, const Quat& to, float t) {
  using namespace math_detail;
  Quat a = from, b = to;
  t = Clamp01(t);
  float d = Dot(a, b);
  // The other end's sign by a multiplication, not a jump: it is random from one pair to the next.
  // (At a cosine of -0 the two arcs are equally short; this takes the other one.)
  const float sign = std::copysign(1.0f, d);
  b = {b.x * sign, b.y * sign, b.z * sign, b.w * sign};
  d = std::fabs(d);
  if (d < kWideArc) {
    // A wide arc is split at its midpoint (the sum of the ends) and the half that holds t is
    // interpolated instead: its cosine is at least cos 45 degrees, where the series is exact.
    float inv = 1.0f / std::sqrt(2.0f + 2.0f * d);
    Quat mid{(a.x + b.x) * inv, (a.y + b.y) * inv, (a.z + b.z) * inv, (a.w + b.w) * inv};
    if (t <= 0.5f) {
      b = mid;
      t *= 2.0f;
    } else {
      a = mid;
      t = 2.0f * t - 1.0f;
    }
    d = std::sqrt(0.5f + 0.5f * d);
  }
  // Inputs a little off unit length can push the cosine past 1; the series wants it in [0, 1].
  float xm1 = std::min(d, 1.0f) - 1.0f;
  const float ws = SlerpSeries(1.0f - t, xm1), we = SlerpSeries(t, xm1);
  const float s = 1.0f - t;
  a = {a.x * s, a.y * s, a.z * s, a.w * s};
  b = {b.x * t, b.y * t, b.z * t, b.w * t};
  return Renormalized({a.x * ws + b.x * we, a.y * ws + b.y * we, a.z * ws + b.z * we, a.w * ws + b.w * we});
}

ARENA_ALWAYS_INLINE Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Quat fast;
  if (up == Vec3::Up() && math_detail::UprightLook(forward, fast)) return fast;
  return math_detail::GeneralLook(forward, up);
}

}  // namespace engine
