// Where the auto-fire weapons of the real play scene stand: every point is in the camera's view
// on the screens the game ships for, with its weapon neither behind the target nor under a
// control of the interface.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::Vec3;

constexpr float kMargin = 0.05f;  // of the screen, on every side
// The room a weapon on a point takes: it turns about the point, up to this far and this high.
constexpr float kWeaponReach = 0.45f;
constexpr float kWeaponHeight = 0.45f;

struct ScreenShape {
  const char* name;
  int width, height;
};

class AutoFirePoints : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(AutoFirePoints, EveryWeaponStandsInViewAndInSight) {
  const ScreenShape shape = GetParam();
  GameRun run([](engine::Settings&) {}, 7, false, {shape.width, shape.height});
  run.Frames(2);  // the interface lays out for the screen
  auto* camera = engine::Camera::main(run.world());
  ASSERT_NE(camera, nullptr);
  auto& physics = engine::PhysicsWorld::Of(run.world());
  const auto& points = run.manager().autoFirePoint;
  ASSERT_EQ(points.size(), 3u);

  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(testing::Message() << shape.name << ", point " << i);
    const Vec3 p = points[i]->position();
    // Every corner of the room the weapon takes is on the screen, inside the margin.
    for (float dx : {-kWeaponReach, kWeaponReach})
      for (float dz : {-kWeaponReach, kWeaponReach})
        for (float dy : {0.0f, kWeaponHeight}) {
          const Vec3 v = camera->WorldToViewportPoint(p + Vec3{dx, dy, dz});
          EXPECT_GT(v.z, 0) << "in front of the camera";
          EXPECT_GE(v.x, kMargin);
          EXPECT_LE(v.x, 1 - kMargin);
          EXPECT_GE(v.y, kMargin);
          EXPECT_LE(v.y, 1 - kMargin);
        }
    // Nothing stands between the camera and the weapon (the target, a wall).
    const Vec3 middle = p + Vec3{0, kWeaponHeight * 0.5f, 0};
    const Vec3 eye = camera->transform().position();
    engine::RaycastHit hit;
    if (physics.Linecast(eye, middle, hit))
      ADD_FAILURE() << "hidden behind '" << hit.gameObject->name() << "'";
    // And no control of the interface covers it.
    const Vec3 s = camera->WorldToScreenPoint(middle);
    engine::GameObject* control = engine::EventSystem::Of(run.world())->Raycast(run.world(), {s.x, s.y});
    EXPECT_EQ(control, nullptr) << "under '" << (control ? control->name() : "") << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(GameScene, AutoFirePoints,
                         ::testing::Values(ScreenShape{"16:9", 1920, 1080}, ScreenShape{"19.5:9", 2340, 1080},
                                           ScreenShape{"16:9 small", 1280, 720}, ScreenShape{"21:9", 2520, 1080},
                                           ScreenShape{"4:3", 2048, 1536}, ScreenShape{"portrait", 720, 1280}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
