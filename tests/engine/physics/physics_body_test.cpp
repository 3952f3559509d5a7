// Rigid bodies: force modes, gravity, kinematic and dynamic switching, teleports, sleeping, swept
// (continuous) collision.
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Rigidbody;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  Vec3 force;
  // Expected velocity change after one step, from mass m and step dt.
  Vec3 (*expected)(Vec3 f, float m, float dt);
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, OneStepChangesVelocityAsTheModeSays) {
  const ForceCase& c = GetParam();
  auto& ball = Ball({0, 5, 0}, 0.5f, c.mass);
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  StepOnce();  // in the world, at rest
  body.AddForce(c.force, c.mode);
  StepOnce();
  ExpectNear(body.velocity(), c.expected(c.force, c.mass, dt()), 1e-4f);
  // A one-step force is spent: the next step keeps the velocity.
  Vec3 v = body.velocity();
  StepOnce();
  ExpectNear(body.velocity(), v, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 2.0f, {10, 0, -4}, [](Vec3 f, float m, float dt) { return f * dt / m; }},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 3.0f, {0, 6, 0}, [](Vec3 f, float, float dt) { return f * dt; }},
                      ForceCase{"Impulse", ForceMode::Impulse, 4.0f, {8, 0, 2}, [](Vec3 f, float m, float) { return f / m; }},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 5.0f, {1, 2, 3}, [](Vec3 f, float, float) { return f; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ForceAddedBeforeTheBodyEntersTheWorldActsInItsFirstStep) {
  auto& ball = Ball({0, 5, 0}, 0.5f, 2.0f);
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.AddForce({4, 0, 0});                         // default mode: force for one step
  body.AddForce({0, 0, 6}, ForceMode::Impulse);     // at once
  StepOnce();
  ExpectNear(body.velocity(), {4 * dt() / 2, 0, 3}, 1e-4f);
}

TEST_F(PhysicsTest, ForceFollowsASettableFixedStep) {
  world.SetFixedDeltaTime(1.0f / 60.0f);
  auto& body = *Ball({0, 5, 0}).GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  StepOnce();
  body.AddForce({6, 0, 0});
  StepOnce();
  EXPECT_NEAR(body.velocity().x, 6.0f / 60.0f, 1e-5f);
}

TEST_F(PhysicsTest, TorqueImpulseTurnsBySphereInertia) {
  auto& body = *Ball({0, 5, 0}, 0.5f, 2.0f).GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  StepOnce();
  body.AddTorque({0, 1, 0}, ForceMode::Impulse);
  StepOnce();
  float inertia = 0.4f * 2.0f * 0.25f;
  EXPECT_NEAR(body.angularVelocity().y, 1.0f / inertia, 1e-3f);
}

TEST_F(PhysicsTest, GravityOffKeepsABodyLevelAndGravityOnDropsIt) {
  auto& floating = Ball({-2, 5, 0}, 0.5f, 1, "floating");
  floating.GetComponent<Rigidbody>()->SetUseGravity(false);
  auto& falling = Ball({2, 5, 0}, 0.5f, 1, "falling");
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5.0f);
  ExpectNear(floating.GetComponent<Rigidbody>()->velocity(), {}, 1e-6f);
  // Semi-implicit Euler over 50 steps: a little more than g t^2 / 2.
  float fallen = 5.0f - falling.transform().position().y;
  EXPECT_NEAR(fallen, 9.81f * 0.5f, 0.15f);
  EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-2f);
}

TEST_F(PhysicsTest, DynamicBodyDrivesItsTransformAlsoUnderAParent) {
  auto& holder = world.CreateObject("holder");
  holder.transform().SetPosition({10, 0, 0});
  holder.transform().SetRotation(engine::Quat::Euler(0, 90, 0));
  auto& ball = Ball({10, 5, 0});
  ball.transform().SetParent(&holder.transform());
  ball.GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  RunSeconds(1.0f);
  ExpectNear(ball.transform().position(), {11, 5, 0}, 1e-3f);
  ExpectNear(ball.GetComponent<Rigidbody>()->position(), {11, 5, 0}, 1e-3f);
}

TEST_F(PhysicsTest, KinematicChildOfASwingingDynamicBodyFollowsIt) {
  // A bar hangs from a hinge and swings; an arrow (kinematic body, own collider) sticks in it.
  auto& bar = world.CreateObject("bar");
  bar.transform().SetPosition({0, 3, 0});
  bar.transform().SetRotation(engine::Quat::Euler(0, 0, 60));
  auto& barBody = bar.AddComponent<Rigidbody>();
  barBody.SetAngularDrag(0);
  bar.AddComponent<engine::BoxCollider>().SetSize({0.2f, 2, 0.2f});
  auto& hinge = bar.AddComponent<engine::HingeJoint>();
  hinge.SetAxis({0, 0, 1});
  hinge.SetAnchor({0, 1, 0});
  auto& arrow = world.CreateObject("arrow", &bar.transform());
  arrow.transform().SetLocalPosition({0, -0.9f, 0.5f});
  arrow.AddComponent<Rigidbody>().SetIsKinematic(true);
  arrow.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
  StepOnce();
  Vec3 start = arrow.transform().position();
  for (int i = 0; i < 30; ++i) {
    StepOnce();
    physics.SyncTransforms();
    // The arrow's body is where the bar carried its transform.
    ExpectNear(arrow.GetComponent<Rigidbody>()->position(), bar.transform().TransformPoint({0, -0.9f, 0.5f}), 1e-3f);
  }
  Vec3 now = arrow.transform().position();
  EXPECT_GT(Distance(start, now), 0.5f) << "the bar did not swing";
  // Ray casts find the arrow where it is now.
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(now + Vec3{0, 0, 3}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.gameObject, &arrow);
}

TEST_F(PhysicsTest, TeleportedBodyDoesNotTouchWhatLiesBetween) {
  StaticBox({0, 0, 0}, {0.2f, 4, 4}, "wall");
  auto& ball = Ball({-5, 0, 0}, 0.25f, 1);
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  auto& rec = ball.AddComponent<Recorder>();
  body.SetVelocity({1, 0, 0});
  StepOnce();
  ball.transform().SetPosition({5, 0, 0});
  StepOnce();
  EXPECT_TRUE(rec.hits.empty());
  EXPECT_NEAR(ball.transform().position().x, 5 + dt(), 1e-4f);
  EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);  // the jump keeps the velocity
}

TEST_F(PhysicsTest, ContinuousBodyDoesNotTunnelThroughAThinWall) {
  StaticBox({0, 0, 0}, {0.05f, 4, 4}, "wall");
  auto& ball = Ball({-1, 0, 0}, 0.05f, 0.1f);
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  auto& rec = ball.AddComponent<Recorder>();
  body.SetVelocity({100, 0, 0});  // 2 m per step
  Steps(3);
  EXPECT_LT(ball.transform().position().x, 0.0f);
  ASSERT_EQ(rec.hits.size(), 1u);
  EXPECT_EQ(rec.hits[0].other, "wall");
}

// A 5 cm ball at 60 m/s covers 1.2 m a step: tested only at the poses of the steps it jumps a
// thin part, static or moving, whole; swept, it meets the part in the step that crosses it.
struct SweepCase {
  const char* what;
  engine::CollisionDetectionMode mode;
  bool movingPart;  // the part has a body of its own (a limb of the target)
  bool fromTemplate;  // the ball is a copy of a template that has the mode set
  bool hits;
};

class FastBallTest : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(FastBallTest, PassesAThinPartOnlyWhenNotSwept) {
  const SweepCase& c = GetParam();
  auto& part = StaticBox({0, 0, 0}, {0.05f, 0.4f, 0.4f}, "part");
  if (c.movingPart) part.AddComponent<Rigidbody>().SetUseGravity(false);

  auto& tpl = world.CreateTemplate("shot");
  tpl.AddComponent<Rigidbody>().SetMass(0.1f);
  tpl.AddComponent<engine::SphereCollider>().SetRadius(0.05f);
  tpl.GetComponent<Rigidbody>()->SetUseGravity(false);
  tpl.GetComponent<Rigidbody>()->SetCollisionDetectionMode(c.mode);
  engine::GameObject* ball = nullptr;
  if (c.fromTemplate) {
    ball = &world.Instantiate(tpl, {-0.7f, 0, 0}, engine::Quat::Identity());
  } else {
    ball = &Ball({-0.7f, 0, 0}, 0.05f, 0.1f, "shot");
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ball->GetComponent<Rigidbody>()->SetCollisionDetectionMode(c.mode);
  }
  auto& body = *ball->GetComponent<Rigidbody>();
  EXPECT_EQ(body.collisionDetectionMode(), c.mode);
  auto& rec = ball->AddComponent<Recorder>();
  body.AddForce({60 * 0.1f / dt(), 0, 0});  // one step of force: 60 m/s
  Steps(4);
  if (c.hits) {
    ASSERT_EQ(rec.hits.size(), 1u) << c.what;
    EXPECT_EQ(rec.hits[0].other, "part");
    if (c.movingPart) {
      EXPECT_GT(part.GetComponent<Rigidbody>()->velocity().x, 0.1f) << c.what << ": pushed the part";
    } else {
      EXPECT_LT(ball->transform().position().x, 0.0f) << c.what << ": stopped at the part";
    }
  } else {
    EXPECT_TRUE(rec.hits.empty()) << c.what;
    EXPECT_GT(ball->transform().position().x, 2.0f) << c.what << ": flew on";
  }
}

using Mode = engine::CollisionDetectionMode;
INSTANTIATE_TEST_SUITE_P(
    Physics, FastBallTest,
    ::testing::Values(SweepCase{"discrete, static part", Mode::Discrete, false, false, false},
                      SweepCase{"discrete, moving part", Mode::Discrete, true, false, false},
                      SweepCase{"continuous, static part", Mode::Continuous, false, false, true},
                      SweepCase{"continuous, moving part", Mode::Continuous, true, false, true},
                      SweepCase{"continuous copy of a template", Mode::Continuous, true, true, true},
                      SweepCase{"discrete copy of a template", Mode::Discrete, true, true, false}),
    [](const ::testing::TestParamInfo<SweepCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// A swept body about to meet another has a contact predicted for it; removing both before the
// next step must not leave that prediction pointing at the deleted one (the sanitizer build
// catches the read).
TEST_F(PhysicsTest, RemovingASweptBodyAndWhatItWasAboutToMeetIsSafe) {
  auto& part = StaticBox({0, 0, 0}, {0.05f, 0.4f, 0.4f}, "part");
  part.AddComponent<Rigidbody>().SetUseGravity(false);
  auto& ball = Ball({-0.7f, 0, 0}, 0.05f, 0.1f, "shot");
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  body.SetVelocity({60, 0, 0});  // 1.2 m a step: the part is within the step's reach
  StepOnce();
  ASSERT_LT(ball.transform().position().x, 0.2f) << "met the part instead of flying on";
  world.DestroyImmediate(ball);
  part.SetActive(false);  // leaves the world, waking what touched it
  StepOnce();
  part.SetActive(true);
  StepOnce();
  EXPECT_TRUE(part.activeSelf());
}

// Bullet sweeps convex shapes only: a body made of several parts is still tested per step, and
// the log says so once, so that a projectile built that way is not taken for a swept one.
TEST_F(PhysicsTest, ContinuousBodyOfSeveralPartsSaysOnceThatItIsNotSwept) {
  engine::LogCapture log;
  auto& shot = world.CreateObject("two-part shot");
  auto& body = shot.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  for (float z : {-0.04f, 0.04f}) {
    auto& piece = world.CreateObject("piece", &shot.transform());
    piece.transform().SetLocalPosition({0, 0, z});
    piece.AddComponent<engine::SphereCollider>().SetRadius(0.04f);
  }
  Steps(2);
  body.SetMass(2);  // settings applied again: no second line
  Steps(1);
  int lines = 0;
  for (const engine::LogLine& l : log.lines())
    lines += (l.text.find("'two-part shot'") != std::string::npos && l.text.find("not swept") != std::string::npos) ? 1 : 0;
  EXPECT_EQ(lines, 1);

  // One convex collider on the body's own object is swept and says nothing.
  auto& single = Ball({3, 0, 0}, 0.05f, 0.1f, "one-part shot");
  single.GetComponent<Rigidbody>()->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  Steps(1);
  for (const engine::LogLine& l : log.lines()) EXPECT_EQ(l.text.find("'one-part shot'"), std::string::npos) << l.text;
}

TEST_F(PhysicsTest, BodyMadeKinematicMidFlightStopsAndFallsFromRestWhenDynamicAgain) {
  auto& ball = Ball({0, 10, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetVelocity({3, 0, 0});
  RunSeconds(0.5f);
  body.SetIsKinematic(true);
  Vec3 held = ball.transform().position();
  RunSeconds(0.5f);
  ExpectNear(ball.transform().position(), held, 1e-5f);
  // Moved by its transform while kinematic.
  ball.transform().SetPosition({0, 8, 0});
  StepOnce();
  ExpectNear(body.position(), {0, 8, 0}, 1e-5f);
  body.SetIsKinematic(false);
  EXPECT_EQ(body.velocity(), Vec3{});
  RunSeconds(0.5f);
  EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-4f);
  EXPECT_LT(ball.transform().position().y, 8.0f - 1.0f);
}

TEST_F(PhysicsTest, RestingBodyFallsAsleepAndAnyChangeWakesIt) {
  Ground();
  auto& ball = Ball({0, 0.5f, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  RunSeconds(4.0f);
  ASSERT_TRUE(body.IsSleeping());
  Vec3 rest = ball.transform().position();
  EXPECT_NEAR(rest.y, 0.5f, 0.02f);
  body.AddForce({0, 0, 50}, ForceMode::Impulse);
  EXPECT_FALSE(body.IsSleeping());
  RunSeconds(0.5f);
  EXPECT_GT(ball.transform().position().z, rest.z + 1.0f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenItsSupportLeaves) {
  auto& ground = Ground();
  auto& ball = Ball({0, 0.5f, 0});
  RunSeconds(4.0f);
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
  ground.SetActive(false);
  RunSeconds(0.5f);
  EXPECT_LT(ball.transform().position().y, -0.5f);
}

// Six balls asleep on six crates on the ground. Crates leave one or two at a time, and each
// leaving lets go of its contacts (which reorders the world's list of them): every time, the
// balls on the crates that left wake and drop to the ground, and only those.
TEST_F(PhysicsTest, EachLeavingSupportWakesTheBodiesOnItAndNoOthers) {
  constexpr int kPairs = 6;
  Ground();
  std::vector<engine::GameObject*> crates, balls;
  for (int i = 0; i < kPairs; ++i) {
    float x = 3.0f * static_cast<float>(i) - 7.5f;
    auto& crate = StaticBox({x, 0.5f, 0}, {2, 1, 2}, "crate" + std::to_string(i));
    crate.AddComponent<Rigidbody>().SetMass(5);
    crates.push_back(&crate);
    balls.push_back(&Ball({x, 1.5f, 0}, 0.5f, 1, "ball" + std::to_string(i)));
  }
  RunSeconds(4.0f);
  for (auto* b : balls) ASSERT_TRUE(b->GetComponent<Rigidbody>()->IsSleeping()) << b->name();

  const std::vector<std::vector<size_t>> leaving = {{3}, {0, 5}, {1}};
  std::vector<bool> gone(kPairs, false);
  for (const auto& group : leaving) {
    for (size_t i : group) {
      crates[i]->SetActive(false);
      gone[i] = true;
    }
    for (size_t i = 0; i < kPairs; ++i)
      EXPECT_EQ(balls[i]->GetComponent<Rigidbody>()->IsSleeping(), !gone[i]) << balls[i]->name();
    StepOnce();
  }
  RunSeconds(1.0f);
  for (size_t i = 0; i < kPairs; ++i)
    EXPECT_NEAR(balls[i]->transform().position().y, gone[i] ? 0.5f : 1.5f, 0.03f) << balls[i]->name();
}

// A body sent to sleep by game code, between two steps in which nothing slept: its support
// leaving still wakes it (the world skips the wake-up walk only while no body can be asleep).
TEST_F(PhysicsTest, ABodySentToSleepBetweenStepsWakesWhenItsSupportLeaves) {
  Ground();
  auto& crate = StaticBox({0, 0.5f, 0}, {2, 1, 2}, "crate");
  crate.AddComponent<Rigidbody>().SetMass(5);
  auto& ball = Ball({0, 1.5f, 0}, 0.5f, 1, "ball");
  auto& body = *ball.GetComponent<Rigidbody>();
  RunSeconds(0.5f);
  ASSERT_FALSE(body.IsSleeping());
  body.Sleep();
  ASSERT_TRUE(body.IsSleeping());
  crate.SetActive(false);
  EXPECT_FALSE(body.IsSleeping());
  RunSeconds(1.0f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, MassChangedInTheWorldTakesEffectAtOnce) {
  auto& body = *Ball({0, 5, 0}, 0.5f, 1).GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  StepOnce();
  body.SetMass(4);
  body.AddForce({8, 0, 0}, ForceMode::Impulse);
  body.AddTorque({0, 1, 0}, ForceMode::Impulse);
  StepOnce();
  EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f);
  EXPECT_NEAR(body.angularVelocity().y, 1.0f / (0.4f * 4 * 0.25f), 1e-2f);
}

TEST_F(PhysicsTest, AddingAndRemovingABodyTurnsColliderDynamicAndStaticAgain) {
  auto& crate = StaticBox({0, 3, 0}, {1, 1, 1}, "crate");
  StepOnce();
  auto& body = crate.AddComponent<Rigidbody>();
  RunSeconds(0.5f);
  float dropped = crate.transform().position().y;
  EXPECT_LT(dropped, 2.0f);
  world.Destroy(body);
  RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(crate.transform().position().y, dropped);
  EXPECT_EQ(crate.GetComponent<engine::BoxCollider>()->attachedRigidbody(), nullptr);
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject, &crate);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, FrozenRotationKeepsABodyUprightOnASlope) {
  auto& slope = StaticBox({0, 0, 0}, {10, 1, 10}, "slope");
  slope.transform().SetRotation(engine::Quat::Euler(0, 0, 25));
  auto& box = world.CreateObject("crate");
  box.transform().SetPosition({0, 2, 0});
  auto& body = box.AddComponent<Rigidbody>();
  box.AddComponent<engine::BoxCollider>();
  auto& ball = Ball({2, 3, 0}, 0.5f, 1, "rolling");
  body.SetFreezeRotation(true);
  EXPECT_TRUE(body.freezeRotation());
  RunSeconds(1.5f);
  EXPECT_LT(Angle(box.transform().rotation(), engine::Quat::Identity()), 0.01f);
  EXPECT_GT(Angle(ball.transform().rotation(), engine::Quat::Identity()), 10.0f);  // the free one rolls
}

TEST_F(PhysicsTest, InactiveObjectLeavesTheWorldAndReturnsWithItsVelocity) {
  auto& ball = Ball({0, 5, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, 2});
  StepOnce();
  int inWorld = physics.bodyCount();
  ball.SetActive(false);
  physics.SyncTransforms();
  EXPECT_EQ(physics.bodyCount(), inWorld - 1);
  Vec3 parked = ball.transform().position();
  RunSeconds(0.5f);
  ExpectNear(ball.transform().position(), parked, 0);
  ball.transform().SetPosition({0, 5, 10});
  ball.SetActive(true);
  StepOnce();
  EXPECT_EQ(physics.bodyCount(), inWorld);
  ExpectNear(ball.transform().position(), {0, 5, 10 + 2 * dt()}, 1e-4f);
}

// A dynamic body without colliders (a hit bullet whose collider went off) touches nothing, so it
// stays out of Bullet's world and the engine moves it: exactly as Bullet moves a body that
// touches nothing, here one far from everything, with the same drag, spin and forces.
TEST_F(PhysicsTest, ABodyWithoutCollidersMovesOutsideBulletAsBulletWouldMoveIt) {
  auto& free = world.CreateObject("free");
  free.transform().SetPosition({-50, 5, 0});
  auto& freeBody = free.AddComponent<Rigidbody>();
  auto& ball = Ball({50, 5, 0});
  auto& ballBody = *ball.GetComponent<Rigidbody>();
  for (Rigidbody* b : {&freeBody, &ballBody}) {
    b->SetDrag(0.5f);
    b->SetAngularDrag(0.2f);
    b->SetVelocity({1, 2, -3});
    b->SetAngularVelocity({0, 3, 1});
  }
  StepOnce();
  EXPECT_EQ(physics.bodyCount(), 1) << "only the ball is in Bullet's world";
  for (int i = 0; i < 90; ++i) {
    for (Rigidbody* b : {&freeBody, &ballBody}) b->AddForce({0, 0, 2});
    if (i == 30) {
      freeBody.AddForce({0, 3, 0}, ForceMode::Impulse);
      ballBody.AddForce({0, 3, 0}, ForceMode::Impulse);
    }
    StepOnce();
  }
  ExpectNear(free.transform().position() - Vec3{-50, 5, 0}, ball.transform().position() - Vec3{50, 5, 0}, 1e-4f);
  EXPECT_LT(Angle(free.transform().rotation(), ball.transform().rotation()), 0.01f);
  ExpectNear(freeBody.velocity(), ballBody.velocity(), 1e-4f);
  ExpectNear(freeBody.angularVelocity(), ballBody.angularVelocity(), 1e-4f);
  EXPECT_LT(free.transform().position().y, 0.0f) << "it fell";
}

// It enters Bullet's world as soon as it can touch something or a joint holds it, and keeps its
// velocity; game code may move it in between.
TEST_F(PhysicsTest, ABodyWithoutCollidersEntersBulletWithAColliderOrAJointAndKeepsItsVelocity) {
  auto& free = world.CreateObject("free");
  free.transform().SetPosition({0, 5, 0});
  auto& body = free.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, 3});
  StepOnce();
  EXPECT_EQ(physics.bodyCount(), 0);
  free.transform().SetPosition({0, 5, 10});  // moved by game code
  StepOnce();
  ExpectNear(free.transform().position(), {0, 5, 10 + 3 * dt()}, 1e-4f);
  body.Sleep();  // put to sleep by game code: it stays put until woken, as in Bullet's world
  Vec3 asleep = free.transform().position();
  Steps(5);
  ExpectNear(free.transform().position(), asleep, 0);
  EXPECT_TRUE(body.IsSleeping());
  body.WakeUp();
  body.SetVelocity({0, 0, 3});
  free.transform().SetPosition({0, 5, 10});
  auto& collider = free.AddComponent<engine::SphereCollider>();
  StepOnce();
  EXPECT_EQ(physics.bodyCount(), 1);
  ExpectNear(body.velocity(), {0, 0, 3}, 1e-4f);
  collider.SetEnabled(false);
  StepOnce();
  EXPECT_EQ(physics.bodyCount(), 0) << "its collider went off: out again";
  auto& hook = Ball({0, 8, 10}, 0.2f, 1, "hook");
  hook.GetComponent<Rigidbody>()->SetUseGravity(false);
  hook.AddComponent<engine::HingeJoint>().SetConnectedBody(&body);
  StepOnce();
  EXPECT_EQ(physics.bodyCount(), 2) << "the hook and the body it holds";
  ExpectNear(body.velocity(), {0, 0, 3}, 0.5f);
}

TEST_F(PhysicsTest, ValuesThatAreNotNumbersAreRefusedAndTheSimulationGoesOn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Ground();
  auto& ball = Ball({0, 2, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  StepOnce();
  body.SetVelocity({nan, 0, 0});
  body.AddForce({0, nan, 0}, ForceMode::Impulse);
  body.AddTorque({nan, nan, nan});
  ball.transform().SetPosition({nan, 1, 0});
  auto& odd = StaticBox({5, 0, 0}, {nan, 1, 1}, "odd");
  odd.AddComponent<engine::SphereCollider>().SetRadius(nan);
  RunSeconds(1.0f);
  Vec3 p = body.position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(p.y, 0.5f, 0.02f);  // fell onto the ground as if nothing had happened
  engine::RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({nan, 0, 0}, {0, 0, 1}, hit));
  ASSERT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject, &ball);
}

TEST_F(PhysicsTest, CopiesOfATemplateBodyAreSimulatedOnTheirOwn) {
  auto& tpl = world.CreateTemplate("shell");
  auto& body = tpl.AddComponent<Rigidbody>();
  body.SetMass(3);
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, 4});
  tpl.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
  auto& a = world.Instantiate(tpl, {0, 1, 0}, engine::Quat::Identity());
  auto& b = world.Instantiate(tpl, {5, 1, 0}, engine::Quat::Identity());
  b.GetComponent<Rigidbody>()->SetVelocity({0, 0, -4});
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(a.GetComponent<Rigidbody>()->mass(), 3.0f);
  ExpectNear(a.transform().position(), {0, 1, 4}, 1e-3f);
  ExpectNear(b.transform().position(), {5, 1, -4}, 1e-3f);
  EXPECT_EQ(tpl.transform().position(), Vec3{});  // the template never runs
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Removes its own object on its first contact, as a damage-carrying projectile does.
struct GoneOnContact : engine::Behaviour<GoneOnContact>, engine::ContactReceiver {
  void OnCollisionEnter(const engine::Collision&) override { world().Destroy(gameObject()); }
};

// A fast body leaves the swept contacts Bullet predicted for it behind until the next step;
// removing it at its first contact and then rebuilding the body it struck must not reach it.
TEST_F(PhysicsTest, RemovingAContinuousBodyAtItsFirstContactLeavesNoContactThatNamesIt) {
  auto& crate = world.CreateObject("crate");
  crate.transform().SetPosition({0, 0, 1});
  auto& crateBody = crate.AddComponent<Rigidbody>();
  crateBody.SetIsKinematic(true);
  auto& crateShape = crate.AddComponent<engine::BoxCollider>();
  crateShape.SetSize({0.4f, 0.4f, 0.4f});
  StepOnce();
  for (int shot = 0; shot < 3; ++shot) {
    auto& slug = Ball({0, 0, -0.5f}, 0.06f, 0.1f, "slug");
    slug.AddComponent<GoneOnContact>();
    engine::Ref<engine::GameObject> alive(slug);
    auto& body = *slug.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    body.SetVelocity({0, 0, 30});  // half a metre per step
    for (int i = 0; i < 30 && alive; ++i) StepOnce();
    ASSERT_FALSE(alive) << "shot " << shot << " struck the crate";
  }
  crateShape.SetEnabled(false);  // the crate's body is rebuilt without its shape
  Steps(2);
  crateBody.SetIsKinematic(false);
  Steps(2);
  EXPECT_TRUE(crate.activeSelf());
}

}  // namespace
}  // namespace physics_test
