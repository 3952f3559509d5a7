#include "engine/core/math.h"

namespace engine {
namespace {

// Sine and cosine of half an angle in degrees. A zero angle, the most common one in Euler
// angles, costs no call: its values are exact.
struct HalfTurn {
  float s = 0, c = 1;
  explicit HalfTurn(float degrees) {
    if (degrees == 0) return;
    float half = degrees * kDeg2Rad * 0.5f;
    s = std::sin(half);
    c = std::cos(half);
  }
};

// v / |v|, or zero for a vector too short to have a direction.
inline Vec3 Unit(Vec3 v) {
  float l = v.Length();
  if (!(l > 1e-8f)) return {};
  float inv = 1.0f / l;
  return {v.x * inv, v.y * inv, v.z * inv};
}

}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  HalfTurn h(degrees);
  return {n.x * h.s, n.y * h.s, n.z * h.s, h.c};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // qy * qx * qz written out: each factor turns about one axis, so most products are zero.
  HalfTurn hx(xDeg), hy(yDeg), hz(zDeg);
  Quat yx{hy.c * hx.s, hy.s * hx.c, -hy.s * hx.s, hy.c * hx.c};
  return {yx.x * hz.c + yx.y * hz.s, yx.y * hz.c - yx.x * hz.s, yx.w * hz.s + yx.z * hz.c,
          yx.w * hz.c - yx.z * hz.s};
}

namespace {

Quat FromBasis(Vec3 x, Vec3 y, Vec3 z) {
  // Rotation matrix with columns x, y, z to quaternion (Shepperd's method).
  float m00 = x.x, m01 = y.x, m02 = z.x;
  float m10 = x.y, m11 = y.y, m12 = z.y;
  float m20 = x.z, m21 = y.z, m22 = z.z;
  // One square root and one division: the largest component comes from the root, the others
  // are multiplied by 1 / (4 * largest).
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    float inv = 1.0f / s;
    q = {(m21 - m12) * inv, (m02 - m20) * inv, (m10 - m01) * inv, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    float inv = 1.0f / s;
    q = {0.25f * s, (m01 + m10) * inv, (m02 + m20) * inv, (m21 - m12) * inv};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    float inv = 1.0f / s;
    q = {(m01 + m10) * inv, 0.25f * s, (m12 + m21) * inv, (m02 - m20) * inv};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    float inv = 1.0f / s;
    q = {(m02 + m20) * inv, (m12 + m21) * inv, 0.25f * s, (m10 - m01) * inv};
  }
  // The basis is orthonormal to float rounding, so the result is of unit length within it.
  return math_detail::Renormalized(q);
}

float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

// Any up axis: an orthonormal basis, then the matrix to a quaternion.
Quat math_detail::GeneralLook(Vec3 forward, Vec3 up) {
  Vec3 z = Unit(forward);
  if (z.SqrLength() < 1e-12f) return Quat::Identity();
  Vec3 x = Cross(up, z);
  if (x.SqrLength() < 1e-10f) {
    // Forward is parallel to up: any perpendicular right axis will do.
    x = Cross(std::fabs(z.y) < 0.9f ? Vec3::Up() : Vec3::Forward(), z);
  }
  x = Unit(x);
  Vec3 y = Cross(z, x);
  return FromBasis(x, y, z);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  float d = Dot(a, b);
  if (d > 0.999999f) return Identity();
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (!(l >= 1e-12f)) return Identity();
  float inv = 1.0f / l;
  return {x * inv, y * inv, z * inv, w * inv};
}

Vec3 Quat::EulerAngles() const {
  // Matrix of the rotation; R = Ry * Rx * Rz.
  float m02 = 2 * (x * z + w * y);
  float m12 = 2 * (y * z - w * x);
  float m22 = 1 - 2 * (x * x + y * y);
  float m10 = 2 * (x * y + w * z);
  float m11 = 1 - 2 * (x * x + z * z);
  float m00 = 1 - 2 * (y * y + z * z);
  float m20 = 2 * (x * z - w * y);
  float sx = Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}


float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 out;
  Vec3 cx = r * Vec3{s.x, 0, 0};
  Vec3 cy = r * Vec3{0, s.y, 0};
  Vec3 cz = r * Vec3{0, 0, s.z};
  float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
  std::copy(v, v + 16, out.m);
  return out;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Mat4 out;
  float k = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  std::fill(out.m, out.m + 16, 0.0f);
  out.at(0, 0) = k / aspect;
  out.at(1, 1) = k;
  out.at(2, 2) = (f + n) / (n - f);
  out.at(2, 3) = 2 * f * n / (n - f);
  out.at(3, 2) = -1;
  return out;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float n, float f) {
  Mat4 out;
  float halfWidth = halfHeight * aspect;
  out.at(0, 0) = 1.0f / halfWidth;
  out.at(1, 1) = 1.0f / halfHeight;
  out.at(2, 2) = -2.0f / (f - n);
  out.at(2, 3) = -(f + n) / (f - n);
  return out;
}

Mat4 Mat4::View(Vec3 eye, Quat rot) {
  // Inverse of the camera pose, then z flipped: GL's eye space looks down -z.
  Quat inv = rot.Inverse();
  Vec3 x = inv * Vec3::Right(), y = inv * Vec3::Up(), z = inv * Vec3::Forward();
  Vec3 t = inv * (-eye);
  Mat4 out;
  float v[16] = {x.x, x.y, -x.z, 0, y.x, y.y, -y.z, 0, z.x, z.y, -z.z, 0, t.x, t.y, -t.z, 1};
  std::copy(v, v + 16, out.m);
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}

Mat4 Mat4::Inverse() const {
  // Gauss-Jordan elimination with partial pivoting.
  float a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = at(r, c);
      a[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12f) return Identity();
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    float inv = 1.0f / a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      float f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.at(r, c) = a[r][c + 4];
  return out;
}

}  // namespace engine
