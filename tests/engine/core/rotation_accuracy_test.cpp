// The rotation math takes short cuts (a series for slerp, one root for a look rotation, a Newton
// step for renormalising, no call for zero Euler angles). Each is checked here against the plain
// textbook formula worked out in double precision, over many random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/math.h"

using namespace engine;

namespace {

// Float rounding of a handful of operations on unit quaternions: the plain float formulas
// themselves stay within 3e-7 of the double-precision results.
constexpr double kTolerance = 5e-7;

struct DQuat {
  double x, y, z, w;
};

DQuat D(Quat q) { return {q.x, q.y, q.z, q.w}; }

DQuat Normalize(DQuat q) {
  double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

DQuat Mul(DQuat a, DQuat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

DQuat AxisAngle(double degrees, double ax, double ay, double az) {
  double h = degrees * M_PI / 360.0;
  return {ax * std::sin(h), ay * std::sin(h), az * std::sin(h), std::cos(h)};
}

// Textbook slerp along the shorter arc: acos and sines.
DQuat PlainSlerp(DQuat a, DQuat b, double t) {
  a = Normalize(a);
  b = Normalize(b);
  double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  double theta = std::acos(std::min(d, 1.0));
  if (theta < 1e-12) return a;
  double wa = std::sin((1 - t) * theta) / std::sin(theta), wb = std::sin(t * theta) / std::sin(theta);
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

// Largest component difference, for quaternions of the same sign.
double Gap(Quat got, DQuat want) {
  return std::max({std::fabs(got.x - want.x), std::fabs(got.y - want.y), std::fabs(got.z - want.z),
                   std::fabs(got.w - want.w)});
}

// q and -q are the same rotation.
double RotationGap(Quat got, DQuat want) { return std::min(Gap(got, want), Gap(got, {-want.x, -want.y, -want.z, -want.w})); }

class RotationAccuracy : public ::testing::Test {
 protected:
  std::mt19937 rng{12345};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  Quat RandomRotation() {
    DQuat q = Normalize({Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)});
    return Quat(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w));
  }
  // A rotation within `degrees` of `q`: the near-parallel case that coin flight lives in.
  Quat Near(Quat q, float degrees) {
    Vec3 axis{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
    if (axis.SqrLength() < 1e-4f) axis = Vec3::Up();
    return (q * Quat::AngleAxis(Uniform(-degrees, degrees), axis)).Normalized();
  }
};

TEST_F(RotationAccuracy, SlerpMatchesThePlainFormulaFromTinyToOppositeArcs) {
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    Quat a = RandomRotation();
    // Pairs almost parallel, a few degrees apart (the series takes fewer terms there), almost
    // opposite, and anywhere.
    Quat b = i % 5 == 0   ? Near(a, 0.5f)
             : i % 5 == 1 ? Near(a, 3.0f)
             : i % 5 == 2 ? Near(a, 25.0f)
             : i % 5 == 3 ? Near(Quat(-a.x, -a.y, -a.z, -a.w), 170.0f)
                          : RandomRotation();
    float t = i % 10 == 0 ? static_cast<float>(i % 3) * 0.5f : Uniform(0, 1);
    Quat got = Slerp(a, b, t);
    double gap = Gap(got, PlainSlerp(D(a), D(b), t));
    worst = std::max(worst, gap);
    ASSERT_LT(gap, kTolerance) << "pair " << i << " t=" << t;
  }
  RecordProperty("worst_slerp_gap", std::to_string(worst));
}

TEST_F(RotationAccuracy, SlerpEndsExactlyEnoughAtBothEndsAndClampsT) {
  for (int i = 0; i < 1000; ++i) {
    Quat a = RandomRotation(), b = RandomRotation();
    DQuat shorterB = D(Dot(a, b) < 0 ? Quat(-b.x, -b.y, -b.z, -b.w) : b);
    EXPECT_LT(Gap(Slerp(a, b, 0), D(a)), kTolerance);
    EXPECT_LT(Gap(Slerp(a, b, 1), shorterB), kTolerance);
    EXPECT_LT(Gap(Slerp(a, b, -3), D(a)), kTolerance);
    EXPECT_LT(Gap(Slerp(a, b, 7), shorterB), kTolerance);
  }
}

TEST_F(RotationAccuracy, SlerpOfInputsOffUnitLengthStillGivesAUnitRotation) {
  Quat a = Quat::Euler(10, 20, 30), b = Quat::Euler(50, 60, 70);
  Quat longA{a.x * 3, a.y * 3, a.z * 3, a.w * 3};
  Quat r = Slerp(longA, b, 0.5f);
  EXPECT_NEAR(Dot(r, r), 1.0f, 1e-5f);
}

// Textbook look rotation: orthonormal basis in double, matrix to quaternion.
DQuat PlainLook(Vec3 f, Vec3 u) {
  double fz[3] = {f.x, f.y, f.z}, up[3] = {u.x, u.y, u.z};
  double l = std::sqrt(fz[0] * fz[0] + fz[1] * fz[1] + fz[2] * fz[2]);
  for (double& v : fz) v /= l;
  double x[3] = {up[1] * fz[2] - up[2] * fz[1], up[2] * fz[0] - up[0] * fz[2], up[0] * fz[1] - up[1] * fz[0]};
  double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& v : x) v /= lx;
  double y[3] = {fz[1] * x[2] - fz[2] * x[1], fz[2] * x[0] - fz[0] * x[2], fz[0] * x[1] - fz[1] * x[0]};
  double m00 = x[0], m01 = y[0], m02 = fz[0], m10 = x[1], m11 = y[1], m12 = fz[1], m20 = x[2], m21 = y[2], m22 = fz[2];
  double w = std::sqrt(std::max(0.0, 1 + m00 + m11 + m22)) / 2;
  double qx = std::sqrt(std::max(0.0, 1 + m00 - m11 - m22)) / 2;
  double qy = std::sqrt(std::max(0.0, 1 - m00 + m11 - m22)) / 2;
  double qz = std::sqrt(std::max(0.0, 1 - m00 - m11 + m22)) / 2;
  qx = std::copysign(qx, m21 - m12);
  qy = std::copysign(qy, m02 - m20);
  qz = std::copysign(qz, m10 - m01);
  return {qx, qy, qz, w};
}

TEST_F(RotationAccuracy, LookRotationMatchesThePlainFormula) {
  for (int i = 0; i < 20000; ++i) {
    Vec3 forward{Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)};
    Vec3 up = i % 2 ? Vec3::Up() : Vec3{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
    Vec3 side = Cross(up, forward);
    if (forward.SqrLength() < 1e-2f || side.SqrLength() < 1e-2f * forward.SqrLength() * up.SqrLength()) continue;
    Quat got = Quat::LookRotation(forward, up);
    // A component near zero takes its sign from rounding; compare the rotation, not the sign.
    ASSERT_LT(RotationGap(got, PlainLook(forward, up)), kTolerance) << "case " << i;
    EXPECT_NEAR(Dot(got, got), 1.0f, 2e-6f);
  }
}

// Looking about the world's up axis takes its own path; these are the forwards where such a path
// loses digits if it is careless: almost straight back (the yaw's half angle), almost straight up
// or down (no yaw to speak of), tiny and huge lengths.
TEST_F(RotationAccuracy, UprightLookRotationHoldsAtItsAwkwardForwards) {
  const Vec3 forwards[] = {
      {0, 0, -1},        {1e-6f, 0, -1},   {-1e-6f, 0.2f, -1}, {1e-3f, -0.5f, -1}, {0, 0, 1},
      {1, 0, 0},         {-1, 0, 0},       {3e-4f, 1, 0},      {0, -1, 3e-4f},     {-2e-4f, 1, -2e-4f},
      {1e-7f, 0, -1e-7f}, {3e18f, 1e18f, -2e18f}, {0.3f, 100, -0.2f},
  };
  for (Vec3 f : forwards) {
    Quat got = Quat::LookRotation(f);
    EXPECT_LT(RotationGap(got, PlainLook(f, Vec3::Up())), kTolerance) << f.x << " " << f.y << " " << f.z;
    EXPECT_NEAR(Dot(got, got), 1.0f, 2e-6f);
    EXPECT_GE(got.w, 0.0f);  // the same sign as the matrix path gives when it can
  }
  // Straight up, straight down, nothing and next to nothing still give a rotation.
  EXPECT_NEAR((Quat::LookRotation(Vec3::Up()) * Vec3::Forward()).y, 1.0f, 1e-6f);
  EXPECT_NEAR((Quat::LookRotation({0, -2, 0}) * Vec3::Forward()).y, -1.0f, 1e-6f);
  EXPECT_EQ(Quat::LookRotation({}), Quat::Identity());
  EXPECT_EQ(Quat::LookRotation({1e-20f, 0, -1e-20f}), Quat::Identity());
}

TEST_F(RotationAccuracy, EulerMatchesTheProductOfItsThreeTurns) {
  for (int i = 0; i < 20000; ++i) {
    // Whole-degree, zero and fractional angles, negative and beyond a full turn.
    float x = i % 3 == 0 ? 0.0f : Uniform(-720, 720);
    float y = i % 5 == 0 ? 0.0f : Uniform(-720, 720);
    float z = i % 7 == 0 ? 0.0f : std::round(Uniform(-360, 360));
    DQuat want = Mul(Mul(AxisAngle(y, 0, 1, 0), AxisAngle(x, 1, 0, 0)), AxisAngle(z, 0, 0, 1));
    ASSERT_LT(Gap(Quat::Euler(x, y, z), want), 1e-5) << x << " " << y << " " << z;
  }
}

TEST_F(RotationAccuracy, NormalizedMatchesDivisionByTheLength) {
  for (int i = 0; i < 20000; ++i) {
    float scale = i % 2 ? Uniform(0.5f, 2.0f) : Uniform(1e-3f, 1e3f);
    Quat q{Uniform(-1, 1) * scale, Uniform(-1, 1) * scale, Uniform(-1, 1) * scale, Uniform(-1, 1) * scale};
    if (Dot(q, q) < 1e-10f) continue;
    ASSERT_LT(Gap(q.Normalized(), Normalize(D(q))), 1e-6) << "case " << i;
  }
  EXPECT_EQ(Quat(0, 0, 0, 0).Normalized(), Quat::Identity());
}

}  // namespace
