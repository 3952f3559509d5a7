// Lifetimes, coin flight and the small scene helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_handlers.h"
#include "engine/ui/ui.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "game/weapons/MouseLock2.h"
#include "game/weapons/PhysicsUpdateRate.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Rotatefan.h"
#include "game/weapons/Test.h"
#include "game/weapons/UICompatibility.h"
#include "game/weapons/coinMove.h"
#include "game/weapons/existTime.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;

// The second option is the fixed step, the value fixedDeltaTime() reports; the PhysicsUpdateRate
// test passes 0.02 there to see it change.
World MakeWorld() { return World(engine::WorldOptions{3, kFrame, ""}); }

TEST(WeaponsHelpers, ExistTimeRemovesItsObjectAfterETimeFromItsStart) {
  for (float eTime : {0.5f, 2.0f}) {
    World w = MakeWorld();
    GameObject& obj = w.CreateObject("flash");
    GameObject& child = w.CreateObject("spark", &obj.transform());
    obj.AddComponent<game::existTime>().eTime = eTime;
    engine::Ref<GameObject> ref(obj), childRef(child);
    // Rounds instead of cutting off, so a product a hair below a whole number does not lose a
    // frame. For 0.5 s this gives 30: the object is there after frame 30 and gone after frame 31,
    // because its time starts in frame 1.
    int frames = static_cast<int>(std::lround(eTime * 60));
    w.RunFrames(frames);  // started in frame 1: still there at eTime
    EXPECT_TRUE(ref) << eTime;
    w.RunFrames(1);
    EXPECT_FALSE(ref) << eTime;
    EXPECT_FALSE(childRef) << "children go with it";
  }
}

TEST(WeaponsHelpers, ExistTimeDefaultsToTwoSeconds) { EXPECT_EQ(game::existTime{}.eTime, 2.0f); }

TEST(WeaponsHelpers, ProjectileGoesOnTheFirstFrameAfterFiveSecondsHaveRunOut) {
  // At 1/60 s the object should go on frame 301, at 1/20 s on frame 101. Running both shows that
  // it counts time and not frames.
  for (float frame : {1.0f / 60.0f, 1.0f / 20.0f}) {
    World w = MakeWorld();
    GameObject& obj = w.CreateObject("shell");
    auto& p = obj.AddComponent<game::Projectile>();
    engine::Ref<GameObject> ref(obj);
    w.Step(frame);
    EXPECT_FLOAT_EQ(p.timeLeft(), 5.0f - frame) << "start sets 5 s, the first frame counts";
    int frames = 1;
    while (ref && frames < 1000) {
      w.Step(frame);
      ++frames;
    }
    // The timer reaches 0 or below after ceil(5 / frame) frame steps; the next frame removes it.
    int expected = static_cast<int>(std::ceil(5.0f / frame - 1e-3f)) + 1;
    // The small amount taken off before ceil keeps a quotient slightly above 300 from becoming
    // 301. The tolerance of one frame covers the rounding that adds up while the timer counts
    // down.
    EXPECT_NEAR(frames, expected, 1) << frame;
    // The tolerance above must not let the object go early, so its life is also checked against
    // the full 5 s.
    EXPECT_GT(frames * frame, 5.0f);
  }
}

TEST(WeaponsHelpers, RotatefanTurnsByItsSpeedPerFrameWhateverTheFrameTime) {
  for (float frame : {1.0f / 30.0f, 1.0f / 60.0f}) {
    World w = MakeWorld();
    GameObject& fan = w.CreateObject("fan");
    fan.AddComponent<game::Rotatefan>().speed = 4;
    w.RunFrames(10, frame);
    // 10 frames at speed 4 give 40 degrees for both frame lengths. A speed scaled by the frame
    // time would give two different angles.
    EXPECT_LT(engine::Angle(fan.transform().localRotation(), Quat::Euler(0, 0, 40)), 0.01f) << frame;
  }
  World w = MakeWorld();
  GameObject& fan = w.CreateObject("fan");
  EXPECT_EQ(fan.AddComponent<game::Rotatefan>().speed, 5.0f);
  // Tips the fan over, so that its own z axis and the world's differ. The expected turn of 3 x 5 =
  // 15 degrees is multiplied on the right, which makes it a turn about the fan's own axis.
  fan.transform().SetLocalRotation(Quat::Euler(90, 0, 0));
  w.RunFrames(3);
  EXPECT_LT(engine::Angle(fan.transform().localRotation(), Quat::Euler(90, 0, 0) * Quat::Euler(0, 0, 15)), 0.01f)
      << "about its own z axis";
}

TEST(WeaponsHelpers, PhysicsUpdateRateSetsTheStepLengthAtStartUp) {
  struct Case {
    int rate;
    float step;
  };
  // A rate of 50 gives 1/50 = 0.02 s. For 0 and -5 no step length can be worked out, so the world
  // must keep the 1/60 s it was made with.
  for (Case c : {Case{60, 1.0f / 60.0f}, Case{50, 0.02f}, Case{0, 1.0f / 60.0f}, Case{-5, 1.0f / 60.0f}}) {
    World w(engine::WorldOptions{3, 1.0f / 60.0f, ""});
    w.CreateObject("rate").AddComponent<game::PhysicsUpdateRate>().updatesPerSecond = c.rate;
    w.Step(kFrame);
    EXPECT_FLOAT_EQ(w.fixedDeltaTime(), c.step) << c.rate << " per second; nonsense keeps the old step";
  }
  // This world starts at 0.02, so the default rate of 60 shows up as a change and cannot pass by
  // leaving the step alone.
  World w(engine::WorldOptions{3, 0.02f, ""});
  auto& rate = w.CreateObject("rate").AddComponent<game::PhysicsUpdateRate>();
  EXPECT_EQ(rate.updatesPerSecond, 60);
  w.Step(kFrame);
  EXPECT_FLOAT_EQ(w.fixedDeltaTime(), 1.0f / 60.0f);
}

TEST(WeaponsHelpers, TestSwitchesDistortionOffAroundItsOwnCameraOnly) {
  // The keywords belong to the Shader class and not to a world, so one left on by another test
  // would still be set here.
  engine::Shader::ClearKeywords();
  World w = MakeWorld();
  GameObject& cam = w.CreateObject("fxCamera");
  auto& camera = cam.AddComponent<engine::Camera>();
  cam.AddComponent<game::Test>();
  GameObject& other = w.CreateObject("mainCamera");
  auto& otherCamera = other.AddComponent<engine::Camera>();
  // Test needs this frame to start before its camera's hooks are called.
  w.Step(kFrame);
  camera.CallPreRenderHooks();
  EXPECT_TRUE(engine::Shader::IsKeywordEnabled("DISTORT_OFF"));
  camera.CallPostRenderHooks();
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled("DISTORT_OFF"));
  // Runs after the first camera's post-render hook has switched the keyword off, so finding it on
  // here could only come from this second camera.
  otherCamera.CallPreRenderHooks();
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled("DISTORT_OFF"));
}

// A coin: random whole-degree start orientation, 5 units per second along its own forward axis,
// turning towards "coinPoint", its "coin" child spinning 1500 degrees per second; 1.5 s of life.
TEST(WeaponsHelpers, CoinFliesAtConstantSpeedTowardsTheCoinPointAndSpinsItsCoin) {
  World w(engine::WorldOptions{11, kFrame, ""});
  GameObject& target = w.CreateObject("counter");
  target.SetTag("coinPoint");
  target.transform().SetPosition({0, 0, 20});
  GameObject& coinFx = w.CreateObject("coinFx");
  coinFx.AddComponent<game::coinMove>();
  // The child is added after coinMove but before the first step, in time for the script to find it
  // by its name.
  GameObject& coin = w.CreateObject("coin", &coinFx.transform());
  engine::Ref<GameObject> ref(coinFx);
  w.Step(0.001f);  // too short for a physics step: only the start runs, with its random turn
  Vec3 e = coinFx.transform().eulerAngles();
  for (float a : {e.x, e.y, e.z}) EXPECT_NEAR(a, std::round(a), 2e-2f) << "whole degrees";
  // Rules out a start with no turn at all, which would also pass as whole degrees and would
  // already face the target.
  EXPECT_GT(engine::Angle(coinFx.transform().rotation(), Quat::Identity()), 1.0f);
  Vec3 last = coinFx.transform().position();
  Quat spin = coin.transform().localRotation();
  w.Step(kFrame);
  EXPECT_NEAR(Distance(coinFx.transform().position(), last), 5.0f * kFrame, 1e-4f);
  // 1500 / 60 = 25 degrees in one frame. That is well under 180, so the angle between the two
  // rotations is the full turn.
  EXPECT_NEAR(engine::Angle(coin.transform().localRotation(), spin), 1500.0f * kFrame, 0.01f);
  float startDistance = Distance(coinFx.transform().position(), target.transform().position());
  w.RunFrames(60);
  // Rounding can take the dot product of two unit vectors just past 1, where acos returns NaN,
  // hence the clamp.
  float headingError = std::acos(engine::Clamp(
      Dot(coinFx.transform().forward(), (target.transform().position() - coinFx.transform().position()).Normalized()),
      -1, 1));
  EXPECT_LT(headingError * engine::kRad2Deg, 5.0f) << "turned towards the counter";
  EXPECT_LT(Distance(coinFx.transform().position(), target.transform().position()), startDistance);
  ASSERT_TRUE(ref);
  // The coin was still there at about 1.02 s; another 0.5 s brings it to about 1.52 s, just past
  // its life of 1.5 s.
  w.RunFrames(30);
  EXPECT_FALSE(ref) << "removed 1.5 s after its start";
}

TEST(WeaponsHelpers, CoinWithoutItsCoinChildOrWithoutACoinPointStillFlies) {
  World w(engine::WorldOptions{11, kFrame, ""});
  GameObject& coinFx = w.CreateObject("coinFx");
  coinFx.AddComponent<game::coinMove>();
  GameObject& stray = w.CreateObject("notTheCoin", &coinFx.transform());
  // Lets the random start turn happen first, so the heading and position recorded next are those
  // of steady flight.
  w.RunFrames(2);
  Quat heading = coinFx.transform().rotation();
  Vec3 before = coinFx.transform().position();
  w.RunFrames(6);
  EXPECT_EQ(stray.transform().localRotation(), Quat::Identity()) << "nothing spins";
  // 6 frames at 5 units per second make 30 x 1/60 = 0.5 units.
  EXPECT_NEAR(Distance(coinFx.transform().position(), before), 30.0f * kFrame, 1e-3f);
  EXPECT_LT(engine::Angle(coinFx.transform().rotation(), heading), 1e-3f) << "no target: straight on";
}

TEST(WeaponsHelpers, MouseLock2HidesThePointerEveryFrame) {
  World w = MakeWorld();
  engine::Input& input = engine::Input::Install(w);
  w.CreateObject("lock").AddComponent<game::MouseLock2>();
  w.Step(kFrame);
  EXPECT_FALSE(input.cursorVisible());
  // Hiding the pointer once at the start would pass the first check but not the one after this.
  input.SetCursorVisible(true);  // something showed it again
  w.Step(kFrame);
  EXPECT_FALSE(input.cursorVisible());
}

// With compatibility on (the default) a press on a control never reaches the arena's touch
// bindings; switched off through UICompatibility, it does.
TEST(WeaponsHelpers, UICompatibilityDecidesWhetherPressesOnControlsReachTheTouchBindings) {
  World w = MakeWorld();
  w.screen() = {1280, 720};
  // Must come before Input::Of, whose result is used at once: a world straight from MakeWorld has
  // no input system, as the last test shows.
  engine::EventSystem::Install(w);
  engine::Input& input = *engine::Input::Of(w);
  GameObject& canvas = w.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasScaler>();
  canvas.AddComponent<engine::RectTransform>();
  GameObject& panel = w.CreateObject("panel", &canvas.transform());
  panel.AddComponent<engine::RectTransform>().SetSizeDelta({400, 300});
  panel.AddComponent<engine::Image>();
  panel.AddComponent<engine::Button>();
  GameObject& arena = w.CreateObject("touch");
  auto& touch = arena.AddComponent<engine::TouchHandlers>();
  int downs = 0;
  touch.onDown.AddListener([&downs] { ++downs; });
  auto& compat = w.CreateObject("compat").AddComponent<game::UICompatibility>();
  w.Step(kFrame);
  // Feeds a press and its release, then runs two frames so that both have been handled before the
  // counter is read.
  auto press = [&](engine::Vec2 px) {
    input.FeedMouseDown(px);
    input.FeedMouseUp(px);
    w.Step(kFrame);
    w.Step(kFrame);
  };
  // The first point is the middle of the 1280 x 720 screen, the second is near a corner, well away
  // from it.
  const engine::Vec2 onPanel{640, 360}, offPanel{50, 50};
  press(onPanel);
  EXPECT_EQ(downs, 0);
  press(offPanel);
  EXPECT_EQ(downs, 1);
  // From here the same press on the panel counts, taking downs from 1 to 2. Once compatibility is
  // back on, the next press leaves it at 2.
  compat.SetCompatibility(false);
  EXPECT_FALSE(input.uiCompatibility());
  press(onPanel);
  EXPECT_EQ(downs, 2);
  compat.SetCompatibility(true);
  press(onPanel);
  EXPECT_EQ(downs, 2);
}

TEST(WeaponsHelpers, UICompatibilityWithoutAnInputSystemOnlyLogs) {
  World w = MakeWorld();
  auto& compat = w.CreateObject("compat").AddComponent<game::UICompatibility>();
  // The capture has to exist before the call whose message it checks. No frame is run: the message
  // comes from SetCompatibility itself.
  engine::LogCapture log;
  compat.SetCompatibility(false);
  EXPECT_TRUE(log.Contains("no input system"));
}

}  // namespace
