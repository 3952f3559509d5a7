// The turbulent trail: points dropped as the object moves, their drift and sinking, their expiry,
// the growth of the points array, and the line the trail hands its points to.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/noise.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "game/trails/MoveableLineRenderer.h"
#include "game/trails/TurbulenceUtil.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;

struct Trail {
  World world{engine::WorldOptions{7, kFrame, ""}};
  GameObject* mover = nullptr;
  game::MoveableLineRenderer* trail = nullptr;
  // Still air by default: no drift, no sinking, so positions can be compared exactly.
  explicit Trail(float height = 0, float gravity = 0, float lifeTime = 0.3f) {
    auto& line = world.CreateTemplate("trail line");
    line.AddComponent<engine::LineRenderer>().SetEnabled(false);
    auto& tpl = world.CreateTemplate("mover");
    auto& t = tpl.AddComponent<game::MoveableLineRenderer>();
    t.LineRendererPrefab = line;
    t.MinVertexDistance = 1;
    t.LifeTime = lifeTime;
    t.Height = height;
    t.Gravity = gravity;
    mover = &world.Instantiate(tpl, {0, 0, 0}, engine::Quat::Identity());
    trail = mover->GetComponent<game::MoveableLineRenderer>();
  }
  void MoveTo(Vec3 p) { mover->transform().SetPosition(p); }
  engine::LineRenderer& line() { return *trail->lineRenderer(); }
};

TEST(MoveableLineRenderer, StartsWithTwoPointsAndAnEnabledLineOfItsOwnCopy) {
  Trail t;
  t.world.RunFrames(1);
  EXPECT_EQ(t.trail->pointsCount(), 2);
  EXPECT_EQ(t.trail->pointsCapacity(), 100u);
  ASSERT_NE(t.trail->lineRenderer(), nullptr);
  EXPECT_TRUE(t.line().enabled());
  EXPECT_EQ(t.line().transform().parent(), &t.mover->transform()) << "a child of the trail's object";
  EXPECT_EQ(t.line().positionCount(), 2);
  EXPECT_EQ(t.line().GetPosition(0), Vec3{});
  EXPECT_EQ(t.line().GetPosition(1), Vec3{});
}

TEST(MoveableLineRenderer, DropsOnePointPerFrameOnlyPastMinVertexDistance) {
  Trail t;
  t.world.RunFrames(1);
  t.MoveTo({0.9f, 0, 0});  // within 1 of the second-newest point
  t.world.RunFrames(1);
  EXPECT_EQ(t.trail->pointsCount(), 2);
  for (int i = 1; i <= 3; ++i) {
    t.MoveTo({0.9f + 1.5f * static_cast<float>(i), 0, 0});
    t.world.RunFrames(1);
    EXPECT_EQ(t.trail->pointsCount(), 2 + i) << "exactly one per frame";
  }
  t.MoveTo({100, 0, 0});  // far in one frame: still one point
  t.world.RunFrames(1);
  EXPECT_EQ(t.trail->pointsCount(), 6);
  // Newest first, in the line as in the array.
  EXPECT_EQ(t.line().positionCount(), 6);
  EXPECT_EQ(t.line().GetPosition(0), (Vec3{100, 0, 0}));
  EXPECT_EQ(t.line().GetPosition(1), (Vec3{5.4f, 0, 0}));
  EXPECT_EQ(t.trail->point(0).Position, (Vec3{100, 0, 0}));
}

TEST(MoveableLineRenderer, APointGoesInTheFirstFrameAtOrAfterItsLifeTime) {
  // A lifetime that is no whole number of frames, so that no expiry falls on a tie.
  Trail t(0, 0, 0.31f);
  t.world.RunFrames(1);
  const float made = t.trail->point(0)._timeCreated;
  t.world.RunFrames(3);
  t.MoveTo({2, 0, 0});
  t.world.RunFrames(1);
  // Back to where it is within reach of both the newest and the second-newest point: no more.
  t.MoveTo({1, 0, 0});
  ASSERT_EQ(t.trail->pointsCount(), 3);
  while (t.world.time() < made + 0.31f) {
    t.world.RunFrames(1);
    if (t.world.time() < made + 0.31f) {
      EXPECT_EQ(t.trail->pointsCount(), 3) << t.world.time();
    }
  }
  EXPECT_EQ(t.trail->pointsCount(), 1) << "the first two go in the first frame at or after t + LifeTime";
  // One live point: it keeps drawing, and the trail does not restart while it lives.
  EXPECT_EQ(t.line().positionCount(), 1);
  EXPECT_EQ(t.line().GetPosition(0), (Vec3{2, 0, 0}));
  t.world.RunFrames(1);
  EXPECT_EQ(t.trail->pointsCount(), 1) << "within MinVertexDistance of the live point";
  t.MoveTo({3.5f, 0, 0});  // farther from the live point: a new one
  t.world.RunFrames(1);
  EXPECT_EQ(t.trail->pointsCount(), 2);
  EXPECT_EQ(t.line().GetPosition(0), (Vec3{3.5f, 0, 0}));
  EXPECT_EQ(t.line().GetPosition(1), (Vec3{2, 0, 0}));
  // All gone: the next frame starts again with two points where the object is.
  t.world.RunFor(0.36f);
  EXPECT_EQ(t.trail->pointsCount(), 2);
  EXPECT_EQ(t.line().GetPosition(0), (Vec3{3.5f, 0, 0}));
  EXPECT_EQ(t.line().GetPosition(1), (Vec3{3.5f, 0, 0}));
}

TEST(MoveableLineRenderer, SwitchedOffAndOnElsewhereItStartsAfresh) {
  Trail t(0, 0, 10);
  t.world.RunFrames(1);
  t.MoveTo({3, 0, 0});
  t.world.RunFrames(2);
  ASSERT_EQ(t.trail->pointsCount(), 4);
  t.mover->SetActive(false);
  t.world.RunFrames(1);
  t.MoveTo({-5, 0, 0});  // back from a pool, at another muzzle, well within LifeTime
  t.mover->SetActive(true);
  t.world.RunFrames(1);
  EXPECT_EQ(t.trail->pointsCount(), 2);
  EXPECT_EQ(t.line().GetPosition(0), (Vec3{-5, 0, 0}));
  EXPECT_EQ(t.line().GetPosition(1), (Vec3{-5, 0, 0}));
}

TEST(MoveableLineRenderer, GrowsTheArrayBy50WhenTheHundredFirstPointComes) {
  Trail t(0, 0, 100);
  t.world.RunFrames(1);
  for (int i = 1; i <= 98; ++i) {
    t.MoveTo({2.0f * static_cast<float>(i), 0, 0});
    t.world.RunFrames(1);
  }
  ASSERT_EQ(t.trail->pointsCount(), 100);
  EXPECT_EQ(t.trail->pointsCapacity(), 100u);
  t.MoveTo({500, 0, 0});
  t.world.RunFrames(1);
  EXPECT_EQ(t.trail->pointsCount(), 101);
  EXPECT_EQ(t.trail->pointsCapacity(), 150u);
  EXPECT_EQ(t.line().positionCount(), 101);
  EXPECT_EQ(t.line().GetPosition(100), Vec3{}) << "the oldest point kept its place";
}

TEST(MoveableLineRenderer, PointsSinkByGravityEveryFrameAndDriftWithHeight) {
  Trail sinking(0, 0.01f, 10);
  sinking.world.RunFrames(10);
  EXPECT_NEAR(sinking.trail->point(1).Position.y, -0.1f, 1e-5f) << "g per frame, the first frame's too";
  EXPECT_EQ(sinking.trail->point(1).Position.x, 0);

  Trail drifting(0.5f, 0, 10);
  drifting.MoveTo({0.3f, 0.7f, 0.2f});
  drifting.world.RunFrames(5);
  const Vec3 p = drifting.trail->point(0).Position;
  EXPECT_GT((p - Vec3{0.3f, 0.7f, 0.2f}).Length(), 1e-3f) << "turbulence moves the points";
  EXPECT_LT((p - Vec3{0.3f, 0.7f, 0.2f}).Length(), 5 * 0.5f * 0.87f) << "by at most height / 2 per axis a frame";
}

TEST(TurbulenceUtil, FollowsTheNoiseOfTheOtherTwoAxes) {
  const Vec3 p{0.3f, 1.7f, -2.2f};
  const float dt = 1.0f / 30.0f, speed = 2, height = 0.8f, gravity = 0.05f;
  const float s = dt * speed;
  const Vec3 q = game::TurbulenceUtil::Calc(p, speed, 123.0f, height, gravity, dt);
  EXPECT_FLOAT_EQ(q.x, p.x + (engine::PerlinNoise(p.y + s, p.z + s) - 0.5f) * height);
  EXPECT_FLOAT_EQ(q.y, p.y + (engine::PerlinNoise(p.x + s, p.z + s) - 0.5f) * height - gravity);
  EXPECT_FLOAT_EQ(q.z, p.z + (engine::PerlinNoise(p.x + s, p.y + s) - 0.5f) * height);
  EXPECT_EQ(game::TurbulenceUtil::Calc(p, speed, 1.0f, height, gravity, dt), q) << "scale has no effect";
  EXPECT_EQ(game::TurbulenceUtil::Calc(p, speed, 1.0f, 0, 0, dt), p) << "still air";
}

}  // namespace
