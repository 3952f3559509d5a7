/*
 * Pins down the conventions of the rotation and matrix types: axis directions, the order of Euler
 * angles, the range they read back in, and the path of interpolation. Rotations are compared by
 * the angle between them or by where they send a vector, not by their components, because
 * different numbers can describe the same rotation.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Math, EulerRotatesAboutTheGameAxes) {
  struct Case {
    Vec3 euler, input, expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},   // yaw right
      {{90, 0, 0}, Vec3::Forward(), Vec3::Down()},    // pitch down
      {{0, 0, 90}, Vec3::Right(), Vec3::Up()},        // roll
      {{0, 180, 0}, Vec3::Forward(), Vec3::Back()},
  };
  for (const Case& c : cases) ExpectNear(Quat::Euler(c.euler) * c.input, c.expected);
}

TEST(Math, EulerAppliesZThenXThenY) {
  Quat q = Quat::Euler(30, 40, 50);
  // In a quaternion product the rightmost factor acts first: 50 degrees about z, then 30 about x,
  // then 40 about y.
  Quat manual = Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) * Quat::AngleAxis(50, Vec3::Forward());
  EXPECT_LT(Angle(q, manual), 1e-3f);
}

TEST(Math, EulerReadBackIsInZeroTo360AndRoundTrips) {
  const Vec3 angles[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 0, 0}, {45, 270, 180}};
  for (Vec3 a : angles) {
    Vec3 e = Quat::Euler(a).EulerAngles();
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    EXPECT_LT(Angle(Quat::Euler(e), Quat::Euler(a)), 1e-2f) << a.x << " " << a.y << " " << a.z;
  }
  // Negative angles come back a full turn higher, so -10 reads 350.
  ExpectNear(Quat::Euler(-10, -20, -30).EulerAngles(), {350, 340, 330}, 1e-2f);
}

TEST(Math, LookRotationFacesTheTargetWithUpKept) {
  Quat q = Quat::LookRotation({1, 0, 1});
  ExpectNear(q * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
  EXPECT_NEAR((q * Vec3::Up()).y, 1.0f, 1e-4f);
  // Straight up: still a valid rotation looking up.
  ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up());
}

TEST(Math, SlerpMovesAlongTheShortArc) {
  Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
  EXPECT_LT(Angle(Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)), 1e-3f);
  EXPECT_LT(Angle(Slerp(a, b, 0), a), 1e-3f);
  EXPECT_LT(Angle(Slerp(a, b, 2), b), 1e-3f);  // clamped
  // Negating all four components gives the same rotation but a negative dot product with a.
  // Interpolation has to flip one end, or it would take the long way round and miss 45 degrees.
  Quat negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_LT(Angle(Slerp(a, negB, 0.5f), Quat::Euler(0, 45, 0)), 1e-3f);
}

TEST(Math, MatrixInverseUndoesTrs) {
  Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 2, 2});
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({4, 5, 6})), {4, 5, 6});
}
