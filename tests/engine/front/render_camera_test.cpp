/*
 * Checks how a Camera maps between world points, pixels and viewport positions, which camera
 * counts as the main one, and which components its render hooks reach. Each test builds its own
 * World, and most set the screen size first because the projections depend on its aspect. Expected
 * values come from closed geometry or from sending a point out and back, so no graphics context is
 * needed. Camera setters and screen changes are expected to show in the next query, mostly without
 * stepping the world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

struct CameraCase {
  const char* label;
  bool orthographic;
  Vec3 position;
  Vec3 euler;
};

class CameraRoundTrip : public ::testing::TestWithParam<CameraCase> {};

// The world owns the object, so the returned reference is good only while that world lives. The
// size of 4 matters to orthographic cases alone, and the field of view stays at its default.
GameObject& MakeCamera(World& world, const CameraCase& c) {
  GameObject& obj = world.CreateObject("cam");
  obj.SetTag("MainCamera");
  auto& cam = obj.AddComponent<Camera>();
  cam.SetOrthographic(c.orthographic);
  cam.SetOrthographicSize(4);
  obj.transform().SetPosition(c.position);
  obj.transform().SetEulerAngles(c.euler);
  return obj;
}

TEST_P(CameraRoundTrip, WorldToScreenAndBackAlongTheRay) {
  World world;
  world.screen() = {1024, 768};
  const CameraCase& c = GetParam();
  Camera& cam = *MakeCamera(world, c).GetComponent<Camera>();
  for (Vec2 pixel : {Vec2{512, 384}, Vec2{0, 0}, Vec2{1000, 700}, Vec2{100, 650}}) {
    Ray ray = cam.ScreenPointToRay(pixel);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-4f);
    // With a unit direction, 7.5 is a true distance from the ray's origin.
    Vec3 world3 = ray.GetPoint(7.5f);
    Vec3 back = cam.WorldToScreenPoint(world3);
    EXPECT_NEAR(back.x, pixel.x, 0.05f) << c.label;
    EXPECT_NEAR(back.y, pixel.y, 0.05f) << c.label;
    EXPECT_GT(back.z, 0.0f);
    // A pixel alone names a whole ray; the depth kept in back.z picks the one point on it, so the
    // trip can end where it began.
    Vec3 again = cam.ScreenToWorldPoint(back);
    EXPECT_NEAR(Distance(again, world3), 0.0f, 1e-3f) << c.label;
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraRoundTrip,
                         ::testing::Values(CameraCase{"perspective", false, {0, 5, -10}, {20, 0, 0}},
                                           CameraCase{"perspective turned", false, {3, 2, 1}, {10, 135, 5}},
                                           CameraCase{"orthographic", true, {0, 10, 0}, {90, 0, 0}},
                                           CameraCase{"orthographic turned", true, {-2, 1, 4}, {30, -60, 0}}));

TEST(Camera, CentreRayLooksForwardAndTopLeftIsUpAndLeft) {
  World world;
  world.screen() = {800, 600};
  Camera& cam = *MakeCamera(world, {"p", false, {0, 0, 0}, {0, 0, 0}}).GetComponent<Camera>();
  Ray centre = cam.ScreenPointToRay({400, 300});
  EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
  // Rays start on the near plane, not at the camera's position.
  EXPECT_NEAR(centre.origin.z, cam.nearClipPlane(), 1e-5f);
  // Pixel rows count downwards from the top left, so pixel (0, 0) looks towards negative x and
  // positive y.
  Ray corner = cam.ScreenPointToRay({0, 0});
  EXPECT_LT(corner.direction.x, 0.0f);
  EXPECT_GT(corner.direction.y, 0.0f);
  // The vertical field of view spans the screen height.
  Vec3 top = cam.ScreenPointToRay({400, 0}).direction;
  // Column 400 is the middle, so the ray has no sideways part and this is the angle from forward
  // to the top edge: 30 degrees, half of a default 60.
  float halfAngle = std::atan2(top.y, top.z) * kRad2Deg;
  EXPECT_NEAR(halfAngle, 30.0f, 0.1f);
}

TEST(Camera, OrthographicSizeIsHalfTheVisibleHeight) {
  World world;
  world.screen() = {800, 400};
  Camera& cam = *MakeCamera(world, {"o", true, {0, 0, 0}, {0, 0, 0}}).GetComponent<Camera>();
  cam.SetOrthographicSize(3);
  Vec3 top = cam.WorldToScreenPoint({0, 3, 5});
  EXPECT_NEAR(top.y, 0.0f, 1e-3f);
  Vec3 right = cam.WorldToScreenPoint({6, 0, 5});  // aspect 2: half width 6
  EXPECT_NEAR(right.x, 800.0f, 1e-2f);
  // Orthographic rays differ in origin only; a dot product of 1 between unit directions means they
  // are parallel.
  Ray a = cam.ScreenPointToRay({10, 10}), b = cam.ScreenPointToRay({700, 300});
  EXPECT_NEAR(Dot(a.direction, b.direction), 1.0f, 1e-6f);
}

TEST(Camera, PointBehindTheCameraHasNegativeDepth) {
  World world;
  Camera& cam = *MakeCamera(world, {"p", false, {0, 0, 0}, {0, 0, 0}}).GetComponent<Camera>();
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -4}).z, 0.0f);
  // Depth is in world units along the view direction, not squeezed into a 0 to 1 range.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 4}).z, 4.0f, 1e-5f);
}

TEST(Camera, ProjectionMatrixAgreesWithWorldToViewport) {
  World world;
  world.screen() = {640, 480};
  for (bool ortho : {false, true}) {
    Camera& cam = *MakeCamera(world, {"m", ortho, {1, 2, -3}, {15, 25, 0}}).GetComponent<Camera>();
    Vec3 p{0.5f, 1.0f, 4.0f};
    Vec3 ndc = cam.viewProjectionMatrix().MultiplyPoint(p);
    Vec3 vp = cam.WorldToViewportPoint(p);
    // Clip space runs from -1 to 1 and the viewport from 0 to 1. Its y is flipped as well: ndc.y
    // of 1, the top, becomes 0.
    EXPECT_NEAR((ndc.x + 1) * 0.5f, vp.x, 1e-4f);
    EXPECT_NEAR((1 - ndc.y) * 0.5f, vp.y, 1e-4f);
  }
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
  World world;
  GameObject& other = world.CreateObject("other");
  other.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), nullptr);
  GameObject& first = world.CreateObject("first");
  first.SetTag("MainCamera");
  auto& disabled = first.AddComponent<Camera>();
  disabled.SetEnabled(false);
  GameObject& second = world.CreateObject("second");
  second.SetTag("MainCamera");
  auto& cam = second.AddComponent<Camera>();
  world.Step(0.016f);
  EXPECT_EQ(Camera::main(world), &cam);
  second.SetActive(false);
  // The first camera is tagged but still disabled, and the untagged one never qualifies.
  EXPECT_EQ(Camera::main(world), nullptr);
  disabled.SetEnabled(true);
  EXPECT_EQ(Camera::main(world), &disabled);
}

// The journal is borrowed and must be set before any hook runs, as the hooks use it unchecked.
struct HookRecorder : Behaviour<HookRecorder>, ICameraHooks {
  std::vector<std::string>* journal = nullptr;
  void OnPreRender() override { journal->push_back("pre"); }
  void OnPostRender() override { journal->push_back("post"); }
};

TEST(Camera, HooksRunOnEnabledComponentsOnly) {
  World world;
  GameObject& obj = world.CreateObject("cam");
  auto& cam = obj.AddComponent<Camera>();
  std::vector<std::string> journal;
  obj.AddComponent<HookRecorder>().journal = &journal;
  // Both recorders share one journal, so a call to the disabled one would show up as extra
  // entries.
  auto& off = obj.AddComponent<HookRecorder>();
  off.journal = &journal;
  off.SetEnabled(false);
  cam.CallPreRenderHooks();
  cam.CallPostRenderHooks();
  EXPECT_EQ(journal, (std::vector<std::string>{"pre", "post"}));
}

}  // namespace

namespace {

// A camera set to keep the width of 16:9 sees as far to the sides on narrower screens, and
// exactly as set at 16:9 and wider.
TEST(Camera, NarrowScreensKeepTheWidthOfTheReferenceAspect) {
  World world;
  auto& obj = world.CreateObject("cam");
  auto& cam = obj.AddComponent<Camera>();
  cam.SetFieldOfView(50);
  cam.SetWidthReferenceAspect(16.0f / 9.0f);
  // Half the height at distance 5 is 5 * tan(25°), about 2.33; times 16/9 gives x of about 4.15.
  const Vec3 edge{5.0f * std::tan(25 * kDeg2Rad) * 16 / 9, 0, 5};  // right edge at 16:9, 5 ahead
  for (Screen s : {Screen{1920, 1080}, Screen{2048, 1536}, Screen{720, 1280}, Screen{1080, 2340}}) {
    world.screen() = s;
    EXPECT_NEAR(cam.WorldToViewportPoint(edge).x, 1.0f, 1e-3f) << s.width << "x" << s.height;
    EXPECT_NEAR(cam.ScreenToWorldPoint({static_cast<float>(s.width), s.height * 0.5f, 5}).x, edge.x, 1e-3f);
  }
  world.screen() = {2520, 1080};  // wider: the height is kept, the sides open
  EXPECT_FLOAT_EQ(cam.effectiveFieldOfView(), 50);
  // At 2520x1080 the half width grows to about 5.44, so the edge point falls near 0.88.
  EXPECT_LT(cam.WorldToViewportPoint(edge).x, 0.95f);
  world.screen() = {720, 1280};
  // Keeping the width at aspect 0.5625 scales tan(25°) by about 3.16, which opens the vertical
  // angle to roughly 112 degrees.
  EXPECT_GT(cam.effectiveFieldOfView(), 100);
  cam.SetWidthReferenceAspect(0);  // off
  EXPECT_FLOAT_EQ(cam.effectiveFieldOfView(), 50);
}

}  // namespace
