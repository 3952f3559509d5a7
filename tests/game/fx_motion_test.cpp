// The orbit camera and the small movers of effect objects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/fx_motion/AnimationUtil.h"
#include "game/fx_motion/CircularMovingUtil.h"
#include "game/fx_motion/DemoInputConrtoller.h"
#include "game/fx_motion/DemoPrefabController.h"
#include "game/fx_motion/FX_MoveToTarget.h"
#include "game/fx_motion/VardelOrbit.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// With a smoothing value of 2 an orbit velocity keeps 1 - 2/60, about 96.7 %, per frame of this
// length.
constexpr float kFrame = 1.0f / 60.0f;

// A scene with a target at {1, 2, 3} and a camera 5 units from it along z, pitched by 10 and
// turned by 30 degrees. The camera does not face the target at first, so the orbit must move it
// there. The pointers belong to `world`.
struct Orbit {
  World world{engine::WorldOptions{7, kFrame, ""}};
  engine::Input* input = nullptr;
  GameObject* target = nullptr;
  GameObject* camera = nullptr;
  game::VardelOrbit* orbit = nullptr;
  explicit Orbit(bool withTarget = true) {
    input = &engine::Input::Install(world);
    input->FeedMouseMove({400, 300});  // a known pointer position: the first drag frame moves from it
    engine::World::BuildScope scope(world);
    target = &world.CreateObject("target");
    target->transform().SetPosition({1, 2, 3});
    camera = &world.CreateObject("camera");
    camera->transform().SetPositionAndRotation({1, 2, -2}, Quat::Euler(10, 30, 0));
    orbit = &camera->AddComponent<game::VardelOrbit>();
    if (withTarget) orbit->target = target->transform();
  }
  // Drags with the right button by `dx`, `dy` pixels in one frame.
  void Drag(float dx, float dy) {
    input->FeedMouseMove({400, 300});
    input->FeedMouseDown({400, 300}, 1);
    world.RunFrames(1);
    input->FeedMouseMove({400 + dx, 300 - dy});
    world.RunFrames(1);
    input->FeedMouseUp({400 + dx, 300 - dy}, 1);
  }
};

// The angles are taken from the camera and the position follows from them: it ends 5 units from
// the target, on the line along which it looks.
TEST(VardelOrbit, TakesTheCameraAnglesAndCirclesTheTargetAtItsDistance) {
  Orbit o;
  o.world.RunFrames(1);
  EXPECT_NEAR(o.orbit->rotationYAxis, 30, 1e-3f);
  EXPECT_NEAR(o.orbit->rotationXAxis, 10, 1e-3f);
  const engine::Transform& cam = o.camera->transform();
  EXPECT_NEAR(engine::Distance(cam.position(), {1, 2, 3}), 5, 1e-4f);
  EXPECT_LT(engine::Angle(cam.rotation(), Quat::Euler(10, 30, 0)), 0.01f);
  EXPECT_NEAR(engine::Dot(cam.forward(), (Vec3{1, 2, 3} - cam.position()).Normalized()), 1, 1e-5f) << "faces the target";
}

// Both kinds of input are fed, a drag and the wheel, so neither path may touch the transform while
// the target is unset.
TEST(VardelOrbit, WithoutATargetNeitherMovesNorTurns) {
  Orbit o(false);
  o.Drag(50, 30);
  o.input->FeedWheel(1);
  o.world.RunFrames(3);
  EXPECT_EQ(o.camera->transform().position(), (Vec3{1, 2, -2}));
  EXPECT_LT(engine::Angle(o.camera->transform().rotation(), Quat::Euler(10, 30, 0)), 0.01f);
}

TEST(VardelOrbit, ARightDragTurnsWithInertiaThatDiesAway) {
  Orbit o;
  o.world.RunFrames(1);
  o.Drag(40, 0);  // "Mouse X" 4 in one frame: velocityX += 120 * 4 * 5 * 0.02 = 48, then damped
  const float v = o.orbit->velocityX;
  // The damping already applies in the frame of the drag: 48 * (1 - 2/60) = 46.4.
  EXPECT_NEAR(v, 48 * (1 - kFrame * 2), 0.05f);
  const float yaw = o.orbit->rotationYAxis;
  o.world.RunFrames(1);
  // The whole velocity is added as degrees before it is damped, so this frame turns by `v` and not
  // by the smaller value that remains after it.
  EXPECT_NEAR(o.orbit->rotationYAxis, yaw + v, 1e-3f) << "turns on without the button";
  EXPECT_NEAR(o.orbit->velocityX, v * (1 - kFrame * 2), 1e-3f);
  // At 30 frames a second about 93 % is kept per frame.
  o.world.RunFrames(1, 1.0f / 30.0f);
  // The divisor is the velocity left by the frame before, so the quotient is the factor of this
  // one longer frame, 1 - 2/30 = 0.933.
  EXPECT_NEAR(o.orbit->velocityX / (v * (1 - kFrame * 2)), 1 - 2.0f / 30.0f, 1e-4f);
}

// The factor 1 - frame time * smoothTime is held at zero. For 60 it is just 0; for 200 it would be
// 1 - 3.33 = -2.33, and the camera would swing back ever faster instead of stopping.
TEST(VardelOrbit, AFrameTimeTimesSmoothTimeOfOneOrMoreStopsTheTurningAtOnce) {
  for (float smooth : {60.0f, 200.0f}) {
    Orbit o;
    o.orbit->smoothTime = smooth;
    o.world.RunFrames(1);
    o.orbit->velocityX = 30;
    o.orbit->velocityY = -5;
    o.world.RunFrames(1);
    EXPECT_EQ(o.orbit->velocityX, 0) << smooth;
    EXPECT_EQ(o.orbit->velocityY, 0) << smooth;
  }
}

TEST(VardelOrbit, PitchIsHeldWithinItsLimitsAndYawIsNeverClamped) {
  Orbit o;
  o.world.RunFrames(1);
  // Pitch falls as velocityY rises: 10 - 100 = -90, which is held at -20.
  o.orbit->velocityY = 100;  // pitch down past the lower limit
  o.world.RunFrames(1);
  EXPECT_FLOAT_EQ(o.orbit->rotationXAxis, -20);
  // Overwrites what the damping left of the last value, so the sum is simply -20 + 150 = 130, held
  // at 80.
  o.orbit->velocityY = -150;
  o.world.RunFrames(1);
  EXPECT_FLOAT_EQ(o.orbit->rotationXAxis, 80);
  o.orbit->velocityX = 500;
  o.world.RunFrames(1);
  // Yaw keeps counting past a full turn, 30 + 500 = 530, and is not wrapped to 170.
  EXPECT_NEAR(o.orbit->rotationYAxis, 530, 1e-3f);
  // A whole turn is added or taken off before the limits apply: -370 becomes -10 and 430 becomes
  // 70, both inside -20 to 80. Clamping first would give -20 and 80.
  EXPECT_EQ(game::VardelOrbit::ClampAngle(-370, -20, 80), -10);
  EXPECT_EQ(game::VardelOrbit::ClampAngle(430, -20, 80), 70);
}

TEST(VardelOrbit, TheWheelStepsTheDistanceByFivePerUnitWithinItsLimits) {
  Orbit o;
  o.world.RunFrames(1);
  // Far enough out that the next two wheel steps, of 1 and of 5, stay clear of both limits.
  o.orbit->distance = 8;
  o.input->FeedWheel(2);  // 0.2 in "Mouse ScrollWheel": nearer by 1
  o.world.RunFrames(1);
  EXPECT_NEAR(o.orbit->distance, 7, 1e-5f);
  o.input->FeedWheel(10);  // one unit: nearer by 5
  o.world.RunFrames(1);
  EXPECT_NEAR(o.orbit->distance, 2, 1e-5f);
  // Three units would lead to 2 - 15 = -13, so the lower limit of 0.5 takes over.
  o.input->FeedWheel(30);
  o.world.RunFrames(1);
  EXPECT_FLOAT_EQ(o.orbit->distance, 0.5f);
  // The other way a hundred units would add 500, and the upper limit holds the distance at 15.
  o.input->FeedWheel(-1000);
  o.world.RunFrames(1);
  EXPECT_FLOAT_EQ(o.orbit->distance, 15);
  EXPECT_NEAR(engine::Distance(o.camera->transform().position(), {1, 2, 3}), 15, 1e-3f);
}

TEST(VardelOrbit, SomethingBetweenCameraAndTargetPullsTheCameraIn) {
  Orbit o;
  o.world.RunFrames(1);
  // A wall 2 units from the target on the line to the camera.
  GameObject& wall = o.world.CreateObject("wall");
  const Vec3 toCamera = (o.camera->transform().position() - Vec3{1, 2, 3}).Normalized();
  // Turned so that the box's thin z side lies along the line of sight and its broad 3 by 3 face
  // blocks it.
  wall.transform().SetPositionAndRotation(Vec3{1, 2, 3} + toCamera * 2, Quat::LookRotation(toCamera));
  wall.AddComponent<engine::BoxCollider>().SetSize({3, 3, 0.01f});
  o.world.RunFrames(1);
  // The distance was 5 and the hit lies about 2 from the target, so 5 - 2 = 3. The tolerance
  // covers the wall's half thickness of 0.005.
  EXPECT_NEAR(o.orbit->distance, 3, 0.02f) << "the hit distance is taken off";
}

TEST(FX_MoveToTarget, TurnsEverFasterTowardsItsTargetWhileFlyingForward) {
  World w{engine::WorldOptions{7, kFrame, ""}};
  GameObject& fx = w.CreateObject("fx");
  fx.transform().SetPositionAndRotation({0, 0, 0}, Quat::Identity());
  auto& m = fx.AddComponent<game::FX_MoveToTarget>();
  m.TargetPosition = {10, 0, 0};
  // Equal bounds leave the spread a single value, so the flight is the same on each run.
  m.SpreadMin = m.SpreadMax = {0, 0, 100};  // straight ahead
  m.Speed = 6;
  m.DampingStart = 3;
  m.DampingSpeed = 10;
  w.RunFrames(1);
  // The turning rate itself grows by DampingSpeed * frame time: 3 + 10/60 = 3.17 after one frame.
  // That growth is what makes the turn ever faster.
  EXPECT_NEAR(m.DampingStart, 3 + 10 * kFrame, 1e-5f);
  // The length is compared, not one axis, because the object may already have begun to turn in its
  // first frame. 6/60 gives 0.1 units.
  EXPECT_NEAR(fx.transform().position().Length(), 6 * kFrame, 1e-4f) << "Speed × frame time along its forward";
  // About one second at speed 6 covers some 6 units, short of the target 10 units away, so the
  // object has not yet flown past what it should face.
  w.RunFrames(60);
  EXPECT_GT(engine::Dot(fx.transform().forward(), Vec3{1, 0, 0}), 0.9f) << "turned to the target";
  EXPECT_GT(fx.transform().position().x, 2);
}

// The object stands at the origin and looks along +z. The wall's centre is at z = 8 and it is 1
// deep, so the ray meets its front face at 7.5. Without the wall there is no hit, and the target
// set by the scene must survive.
TEST(FX_MoveToTarget, UseRayCaseTakesTheHitAheadOrKeepsTheSceneTarget) {
  for (bool wall : {true, false}) {
    World w{engine::WorldOptions{7, kFrame, ""}};
    if (wall) {
      GameObject& block = w.CreateObject("wall");
      block.transform().SetPosition({0, 0, 8});
      block.AddComponent<engine::BoxCollider>().SetSize({4, 4, 1});
    }
    GameObject& fx = w.CreateObject("fx");
    auto& m = fx.AddComponent<game::FX_MoveToTarget>();
    m.UseRayCase = true;
    m.TargetPosition = {5, 5, 5};
    w.RunFrames(1);
    if (wall)
      EXPECT_NEAR(engine::Distance(m.TargetPosition, {0, 0, 7.5f}), 0, 1e-3f);
    else
      EXPECT_EQ(m.TargetPosition, (Vec3{5, 5, 5}));
  }
}

TEST(FX_MoveToTarget, KeepsTheRigidBodyLevel) {
  World w{engine::WorldOptions{7, kFrame, ""}};
  engine::PhysicsWorld::Of(w).SetGravity({0, -9.81f, 0});
  GameObject& fx = w.CreateObject("fx");
  auto& body = fx.AddComponent<engine::Rigidbody>();
  auto& m = fx.AddComponent<game::FX_MoveToTarget>();
  m.SpreadMin = m.SpreadMax = {0, 0, 100};
  m.TargetPosition = {0, 0, 50};
  // An upward speed of 4 with gravity pulling down: the vertical part would not be zero by itself
  // after one frame.
  body.SetVelocity({1, 4, 2});
  w.RunFrames(1);
  EXPECT_EQ(m.rigidBody.get(), &body);
  // Exactly zero, since the vertical part is replaced and not damped, while the horizontal part
  // passes through. The body was found by the component itself; the test never assigns it.
  EXPECT_EQ(body.velocity().y, 0);
  EXPECT_NEAR(body.velocity().x, 1, 1e-3f);
}

TEST(CircularMovingUtil, StepsRoundAWideningCircleAndStandsStillWithOmegaZero) {
  for (float omega : {0.0f, 0.5f}) {
    World w{engine::WorldOptions{7, kFrame, ""}};
    GameObject& obj = w.CreateObject("mover");
    obj.transform().SetPosition({1, 2, 3});
    auto& c = obj.AddComponent<game::CircularMovingUtil>();
    c.Freq = 2;
    c.Omega = omega;
    w.RunFrames(1);  // _unit is 0 in the first frame
    EXPECT_EQ(obj.transform().position(), (Vec3{1, 2, 3}));
    // The mover reads the clock of the frame that is running, which is one frame ahead of the time
    // known here.
    const double t = w.timeAsDouble() + kFrame;
    w.RunFrames(1);
    // The radius has grown for one frame by now: 0.5/60 = 0.0083 for omega 0.5, and nothing for 0.
    // The offset is added to the position the object already has.
    const float u = kFrame * omega;
    EXPECT_NEAR(obj.transform().position().x, 1 + std::sin(t * 2) * u, 1e-5f) << omega;
    EXPECT_NEAR(obj.transform().position().z, 3 + std::cos(t * 2) * u, 1e-5f) << omega;
    EXPECT_EQ(obj.transform().position().y, 2);
  }
}

TEST(AnimationUtil, SpinsAboutItsForwardAxisOnlyWithBothFlags) {
  // Counts through the four combinations: bit 0 sets RotationOverLifeTime and bit 1 RotateZAxis,
  // so only 3 has both.
  for (int flags = 0; flags < 4; ++flags) {
    World w{engine::WorldOptions{7, kFrame, ""}};
    GameObject& obj = w.CreateObject("spinner");
    obj.transform().SetRotation(Quat::Euler(0, 90, 0));
    auto& a = obj.AddComponent<game::AnimationUtil>();
    a.RotationOverLifeTime = flags & 1;
    a.RotateZAxis = flags & 2;
    a.RotationSpeed = 90;
    w.RunFrames(60);
    // 90 degrees a second over 60 frames make 90 degrees. The spin is multiplied on the right, so
    // it turns about the object's own forward axis, which points along world x here.
    const Quat expected = flags == 3 ? Quat::Euler(0, 90, 0) * Quat::Euler(0, 0, 90) : Quat::Euler(0, 90, 0);
    EXPECT_LT(engine::Angle(obj.transform().rotation(), expected), 0.05f) << flags;
  }
}

// A world with `count` templates named "effect 0", "effect 1" and so on, a controller that shows
// copies of them, and the input component that drives it by key.
struct Demo {
  World world{engine::WorldOptions{7, kFrame, ""}};
  engine::Input* input = nullptr;
  game::DemoPrefabController* demo = nullptr;
  explicit Demo(int count, int startNum = 0) {
    input = &engine::Input::Install(world);
    engine::World::BuildScope scope(world);
    GameObject& obj = world.CreateObject("demo");
    demo = &obj.AddComponent<game::DemoPrefabController>();
    for (int i = 0; i < count; ++i) demo->Prefabs.emplace_back(world.CreateTemplate("effect " + std::to_string(i)));
    demo->StartNum = startNum;
    obj.AddComponent<game::DemoInputConrtoller>();
  }
  int Copies() {
    int n = 0;
    // Templates carry the same names as their copies, so they must be left out or the count would
    // be too high by the length of the list.
    world.ForEachObject([&](GameObject& o) { n += !o.isTemplate() && o.name().starts_with("effect"); });
    return n;
  }
  std::string Shown() { return demo->currentInstance() ? demo->currentInstance()->name() : ""; }
};

// Three entries starting at 1 run 1, 2, 0, 1 forwards; two steps back then go over 0 to 2, which
// covers the wrap in both directions.
TEST(DemoPrefabController, ShowsStartNumAndTheSpaceKeyStepsRoundTheList) {
  Demo d(3, 1);
  d.world.RunFrames(1);
  EXPECT_EQ(d.Shown(), "effect 1");
  EXPECT_TRUE(d.demo->currentInstance()->activeInHierarchy());
  for (const char* next : {"effect 2", "effect 0", "effect 1"}) {
    d.input->FeedKeyPress(game::DemoInputConrtoller::SpaceButton);
    d.world.RunFrames(2);
    EXPECT_EQ(d.Shown(), next);
    EXPECT_EQ(d.Copies(), 1) << "the last copy goes";
  }
  d.demo->SelectePrevPrefab();
  d.demo->SelectePrevPrefab();
  // Both backward steps fall into this one frame, so the copy made by the first of them must be
  // gone again as well.
  d.world.RunFrames(1);
  EXPECT_EQ(d.Shown(), "effect 2") << "back from 0 to the last";
  EXPECT_EQ(d.Copies(), 1);
}

TEST(DemoPrefabController, AnEmptyListDoesNothingAndABadStartNumShowsTheFirst) {
  Demo empty(0);
  empty.world.RunFrames(1);
  empty.demo->SelectNextPrefab();
  empty.demo->SelectePrevPrefab();
  empty.input->FeedKeyPress("space");
  empty.world.RunFrames(2);
  EXPECT_EQ(empty.Copies(), 0);
  // Start number 7 lies outside a list of two and falls back to entry 0.
  Demo bad(2, 7);
  bad.world.RunFrames(1);
  EXPECT_EQ(bad.Shown(), "effect 0");
}

}  // namespace
