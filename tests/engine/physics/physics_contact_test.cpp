// Contact and trigger reports: new pairs only, stable order, what each side sees, and handlers
// that change the scene while they run.
#include <cctype>
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::Rigidbody;

TEST_F(PhysicsTest, SphereDroppedOnABoxReportsOneFirstContactOnTheTopWithTheImpactVelocity) {
  auto& ground = Ground({0, -0.5f, 0}, {4, 1, 4});
  auto& groundRec = ground.AddComponent<Recorder>();
  auto& ball = Ball({1, 2, -0.5f}, 0.25f, 2);
  auto& ballRec = ball.AddComponent<Recorder>();
  Vec3 before;
  ballRec.onHit = [&](Recorder& r, const engine::Collision&) { before = r.lastVelocity; };
  RunSeconds(3.0f);

  ASSERT_EQ(ballRec.hits.size(), 1u);
  ASSERT_EQ(groundRec.hits.size(), 1u);
  const auto& hit = ballRec.hits[0];
  EXPECT_EQ(hit.other, "ground");
  EXPECT_FALSE(hit.otherHasBody);
  ASSERT_FALSE(hit.contacts.empty());
  for (const auto& p : hit.contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.02f);  // the box's top face
    EXPECT_NEAR(p.point.x, 1.0f, 0.05f);
    EXPECT_NEAR(p.point.z, -0.5f, 0.05f);
    ExpectNear(p.normal, {0, 1, 0}, 1e-3f);  // from the box towards the ball
  }
  // Other side minus this side, as the bodies moved before the step: the ground is still.
  ASSERT_LT(before.y, -4.0f);
  ExpectNear(hit.relativeVelocity, -before, 1e-3f);
  // The ground sees the mirror image.
  const auto& seen = groundRec.hits[0];
  EXPECT_EQ(seen.other, "ball");
  EXPECT_TRUE(seen.otherHasBody);
  ExpectNear(seen.relativeVelocity, before, 1e-3f);
  ASSERT_EQ(seen.contacts.size(), hit.contacts.size());
  ExpectNear(seen.contacts[0].normal, {0, -1, 0}, 1e-3f);
  EXPECT_EQ(physics.touchingPairCount(), 1);
}

TEST_F(PhysicsTest, PairThatSeparatesAndTouchesAgainIsReportedAgain) {
  Ground();
  auto& ball = Ball({0, 1, 0}, 0.5f);
  auto& rec = ball.AddComponent<Recorder>();
  RunSeconds(1.0f);
  ASSERT_EQ(rec.hits.size(), 1u);
  ball.GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});  // up and down again
  RunSeconds(2.0f);
  EXPECT_EQ(rec.hits.size(), 2u);
  // A disabled and re-enabled collider touches anew.
  ball.GetComponent<engine::SphereCollider>()->SetEnabled(false);
  StepOnce();
  ball.GetComponent<engine::SphereCollider>()->SetEnabled(true);
  Steps(3);
  EXPECT_EQ(rec.hits.size(), 3u);
}

TEST_F(PhysicsTest, ReportsOfOneStepComeInTheOrderTheCollidersWereEnabled) {
  Ground();
  std::vector<std::string> order;
  for (const char* name : {"c", "a", "b"}) {
    float x = name[0] == 'a' ? -3.f : name[0] == 'b' ? 0.f : 3.f;
    auto& ball = Ball({x, 0.6f, 0}, 0.5f, 1, name);
    ball.AddComponent<Recorder>().onHit = [&order](Recorder& r, const engine::Collision&) {
      order.push_back(r.gameObject().name());
    };
  }
  RunSeconds(0.5f);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(PhysicsTest, BodyEnteringATriggerIsReportedOnceToBothSides) {
  auto& zone = StaticBox({0, 0, 0}, {2, 2, 2}, "zone");
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto& zoneRec = zone.AddComponent<Recorder>();
  auto& ball = Ball({0, 4, 0}, 0.25f);
  auto& rec = ball.AddComponent<Recorder>();
  RunSeconds(0.85f);  // falls into it
  ASSERT_GT(ball.transform().position().y, -1.0f);
  ASSERT_LT(ball.transform().position().y, 1.0f);
  RunSeconds(1.0f);  // and through it: a trigger does not hold anything
  EXPECT_LT(ball.transform().position().y, -2.0f);
  EXPECT_EQ(zoneRec.triggers, (std::vector<std::string>{"ball"}));
  EXPECT_EQ(rec.triggers, (std::vector<std::string>{"zone"}));
  EXPECT_TRUE(rec.hits.empty());
  // Back above it, falling in again, counts again.
  ball.transform().SetPosition({0, 4, 0});
  ball.GetComponent<Rigidbody>()->SetVelocity({});
  RunSeconds(0.85f);
  EXPECT_EQ(zoneRec.triggers.size(), 2u);
}

TEST_F(PhysicsTest, TriggerCarriedByAMovingBodyReportsWhatItSweepsOver) {
  StaticBox({3, 0, 0}, {0.5f, 0.5f, 0.5f}, "post");
  auto& shell = world.CreateObject("shell");
  auto& body = shell.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  auto& zone = shell.AddComponent<engine::SphereCollider>();
  zone.SetIsTrigger(true);
  zone.SetRadius(0.3f);
  auto& rec = shell.AddComponent<Recorder>();
  body.SetVelocity({5, 0, 0});
  RunSeconds(1.0f);
  EXPECT_EQ(rec.triggers, (std::vector<std::string>{"post"}));
  EXPECT_EQ(zone.attachedRigidbody(), &body);
  EXPECT_GT(shell.transform().position().x, 4.0f);  // passed through
}

TEST_F(PhysicsTest, StaticTriggerIgnoresStaticColliders) {
  auto& zone = StaticBox({0, 0, 0}, {2, 2, 2}, "zone");
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto& rec = zone.AddComponent<Recorder>();
  StaticBox({0, 0, 0}, {1, 1, 1}, "inside");
  RunSeconds(0.2f);
  EXPECT_TRUE(rec.triggers.empty());
}

TEST_F(PhysicsTest, CompoundChildColliderReportsToItsObjectAndToTheBodyObject) {
  Ground();
  auto& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 2, 0});
  cart.AddComponent<Rigidbody>().SetMass(5);
  auto& cartRec = cart.AddComponent<Recorder>();
  auto& wheel = world.CreateObject("wheel", &cart.transform());
  wheel.transform().SetLocalPosition({0, -0.5f, 0});
  wheel.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
  auto& wheelRec = wheel.AddComponent<Recorder>();
  auto& roof = world.CreateObject("roof", &cart.transform());
  roof.transform().SetLocalPosition({0, 0.5f, 0});
  roof.AddComponent<engine::BoxCollider>().SetSize({1, 0.2f, 1});
  RunSeconds(2.0f);
  ASSERT_EQ(wheelRec.hits.size(), 1u);
  EXPECT_EQ(wheelRec.hits[0].thisCollider, "wheel");
  ASSERT_EQ(cartRec.hits.size(), 1u);
  EXPECT_EQ(cartRec.hits[0].thisCollider, "wheel");
  // The compound rests on its lowest part: wheel bottom at y = 0.
  EXPECT_NEAR(cart.transform().position().y, 0.8f, 0.03f);
  EXPECT_EQ(roof.GetComponent<engine::BoxCollider>()->attachedRigidbody(), cart.GetComponent<Rigidbody>());
}

// Balls falling onto a row of pads in the same step; each pad's handler changes the scene.
TEST_F(PhysicsTest, HandlersMayDeactivateRemoveReparentAndReenableObjects) {
  Ground();
  auto& keeper = world.CreateObject("keeper");
  std::vector<engine::GameObject*> balls;
  for (int i = 0; i < 4; ++i) {
    auto& b = Ball({i * 2.0f, 0.505f, 0}, 0.5f, 1, "ball" + std::to_string(i));
    b.AddComponent<Recorder>();
    balls.push_back(&b);
  }
  auto& r0 = *balls[0]->GetComponent<Recorder>();
  auto& r1 = *balls[1]->GetComponent<Recorder>();
  auto& r2 = *balls[2]->GetComponent<Recorder>();
  auto& r3 = *balls[3]->GetComponent<Recorder>();
  r0.onHit = [](Recorder& r, const engine::Collision&) { r.gameObject().SetActive(false); };
  r1.onHit = [this](Recorder& r, const engine::Collision&) { world.Destroy(r.gameObject()); };
  r2.onHit = [&](Recorder& r, const engine::Collision&) {
    if (r.hits.size() > 1) return;
    r.transform().SetParent(&keeper.transform());
    r.GetComponent<engine::SphereCollider>()->SetEnabled(false);
    r.GetComponent<engine::SphereCollider>()->SetEnabled(true);
  };
  r3.onHit = [this, &balls](Recorder&, const engine::Collision& c) {
    // Destroy another ball at once, between its reports.
    world.DestroyImmediate(*balls[1]);
    EXPECT_EQ(c.gameObject->name(), "ground");
  };
  Steps(3);
  EXPECT_FALSE(balls[0]->activeSelf());
  EXPECT_EQ(r0.hits.size(), 1u);
  EXPECT_EQ(r3.hits.size(), 1u);
  EXPECT_EQ(balls[2]->transform().parent(), &keeper.transform());
  RunSeconds(1.0f);
  // The re-enabled collider touched anew once; the reparented ball still rests on the ground.
  EXPECT_EQ(r2.hits.size(), 2u);
  EXPECT_NEAR(balls[2]->transform().position().y, 0.5f, 0.02f);
  // The deactivated one comes back and touches again.
  balls[0]->SetActive(true);
  r0.onHit = nullptr;
  RunSeconds(0.5f);
  EXPECT_EQ(r0.hits.size(), 2u);
}

TEST_F(PhysicsTest, BouncinessOfBothSidesDecidesTheRebound) {
  auto& ground = Ground();
  ground.GetComponent<engine::BoxCollider>()->SetBounciness(0.8f);
  auto& bouncy = Ball({-2, 2.5f, 0}, 0.5f, 1, "bouncy");
  bouncy.GetComponent<engine::SphereCollider>()->SetBounciness(0.8f);
  auto& dull = Ball({2, 2.5f, 0}, 0.5f, 1, "dull");  // 0 and 0.8: half of 0.8
  float bouncyTop = 0, dullTop = 0;
  bool bouncyLanded = false, dullLanded = false;
  for (int i = 0; i < 150; ++i) {
    StepOnce();
    float b = bouncy.transform().position().y - 0.5f, d = dull.transform().position().y - 0.5f;
    bouncyLanded |= b < 0.05f;
    dullLanded |= d < 0.05f;
    if (bouncyLanded) bouncyTop = std::max(bouncyTop, b);
    if (dullLanded) dullTop = std::max(dullTop, d);
  }
  // Dropped from 2 m: rebounds to about e^2 * 2 m.
  EXPECT_NEAR(bouncyTop, 0.64f * 2, 0.3f);
  EXPECT_NEAR(dullTop, 0.16f * 2, 0.15f);
}

TEST_F(PhysicsTest, ReceiverThatRemovesTheOtherSideAtOnceSilencesTheRestOfThatReport) {
  auto& ground = Ground();
  auto& ball = Ball({0, 0.505f, 0});
  auto& first = ball.AddComponent<Recorder>();
  auto& second = ball.AddComponent<Recorder>();
  first.onHit = [this, &ground](Recorder&, const engine::Collision& c) {
    EXPECT_EQ(c.gameObject, &ground);
    world.DestroyImmediate(ground);
  };
  Steps(2);
  EXPECT_EQ(first.hits.size(), 1u);
  EXPECT_TRUE(second.hits.empty());
  RunSeconds(0.5f);
  EXPECT_LT(ball.transform().position().y, 0.0f);  // nothing holds it any more
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  auto& ground = Ground();
  ground.SetLayer(3);
  auto& ghost = Ball({0, 1, 0}, 0.5f, 1, "ghost");
  ghost.SetLayer(4);
  auto& solid = Ball({3, 1, 0}, 0.5f, 1, "solid");
  physics.IgnoreLayerCollision(3, 4);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(4, 3));
  RunSeconds(1.0f);
  EXPECT_LT(ghost.transform().position().y, -1.0f);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);
  // Allowed again: a ball on layer 4 lands.
  physics.IgnoreLayerCollision(3, 4, false);
  ghost.transform().SetPosition({0, 1, 0});
  ghost.GetComponent<Rigidbody>()->SetVelocity({});
  RunSeconds(1.0f);
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnesAndReportsTheContact) {
  auto& pusher = world.CreateObject("pusher");
  pusher.transform().SetPosition({-2, 0, 0});
  pusher.AddComponent<Rigidbody>().SetIsKinematic(true);
  pusher.AddComponent<engine::BoxCollider>();
  auto& rec = pusher.AddComponent<Recorder>();
  auto& ball = Ball({0, 0, 0}, 0.5f);
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  for (int i = 0; i < 50; ++i) {
    pusher.transform().Translate({0.05f, 0, 0}, engine::Space::World);
    StepOnce();
  }
  EXPECT_GT(ball.transform().position().x, 1.0f);
  ASSERT_EQ(rec.hits.size(), 1u);
  EXPECT_EQ(rec.hits[0].other, "ball");
}


// A 5 cm swept ball fired at 25 or 50 m/s (60 steps a second) past a part of the target, with
// its path's distance from the part's axis, or from the box's edge, as a share of the two sizes
// added up. A path that meets the part, even only with the ball's rim, turns the ball aside and
// reports the contact once; a path that clears the part flies on unreported and unturned.
struct GlanceCase {
  const char* what;
  engine::ColliderShape shape;
  float speed;
  float share;  // < 1 the path meets the part, > 1 it clears it
};

class GlanceTest : public PhysicsTest, public ::testing::WithParamInterface<GlanceCase> {};

constexpr float kGlanceBall = 0.05f;

// The part at the origin and the sideways distance (along z) at which the ball's path just
// touches it.
float BuildGlancedPart(engine::World& world, engine::ColliderShape shape) {
  auto& part = world.CreateObject("part");
  switch (shape) {
    case engine::ColliderShape::Box:  // a torso: the path passes its edge at x = 0.3, z = 0.15
      part.AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.8f, 0.3f});
      return 0.15f + kGlanceBall;
    case engine::ColliderShape::Sphere:  // a head
      part.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
      return 0.2f + kGlanceBall;
    case engine::ColliderShape::Capsule: {  // an upper arm, upright
      auto& c = part.AddComponent<engine::CapsuleCollider>();
      c.SetRadius(0.07f);
      c.SetHeight(0.36f);
      return 0.07f + kGlanceBall;
    }
  }
  return 0;
}

TEST_P(GlanceTest, BallWhosePathMeetsAPartIsTurnedAsideAndReportsItOnce) {
  const GlanceCase& c = GetParam();
  world.SetFixedDeltaTime(1.0f / 60.0f);
  float reach = BuildGlancedPart(world, c.shape);
  // The box is met on its edge (z only: the path runs at mid height); sphere and capsule side on.
  Vec3 start{8, 0, reach * c.share};
  auto& ball = Ball(start, kGlanceBall, 0.1f, "shot");
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  auto& rec = ball.AddComponent<Recorder>();
  body.SetVelocity({-c.speed, 0, 0});
  bool turned = false;
  for (int i = 0; i < 60 && !turned; ++i) {
    StepOnce();
    Vec3 v = body.velocity();
    turned = std::fabs(v.x + c.speed) > 0.01f * c.speed || std::fabs(v.z) > 0.01f * c.speed;
  }
  Steps(2);
  if (c.share < 1) {
    EXPECT_TRUE(turned) << c.what << ": its path runs into the part";
    ASSERT_EQ(rec.hits.size(), 1u) << c.what;
    EXPECT_EQ(rec.hits[0].other, "part");
  } else {
    EXPECT_FALSE(turned) << c.what << ": its path clears the part";
    EXPECT_TRUE(rec.hits.empty()) << c.what;
  }
  if (turned) {
    EXPECT_EQ(rec.hits.size(), 1u) << c.what << ": turned aside without a report";
  }
}

using Shape = engine::ColliderShape;
INSTANTIATE_TEST_SUITE_P(
    Physics, GlanceTest,
    ::testing::Values(GlanceCase{"box head on 25", Shape::Box, 25, 0.3f},
                      GlanceCase{"box edge 25", Shape::Box, 25, 0.7f},
                      GlanceCase{"box edge 50", Shape::Box, 50, 0.7f},
                      GlanceCase{"box edge deep 50", Shape::Box, 50, 0.5f},
                      GlanceCase{"box edge graze 25", Shape::Box, 25, 0.95f},
                      GlanceCase{"box edge graze 50", Shape::Box, 50, 0.9f},
                      GlanceCase{"box clear 50", Shape::Box, 50, 1.15f},
                      GlanceCase{"sphere head on 25", Shape::Sphere, 25, 0.2f},
                      GlanceCase{"sphere side 25", Shape::Sphere, 25, 0.75f},
                      GlanceCase{"sphere side 50", Shape::Sphere, 50, 0.75f},
                      GlanceCase{"sphere graze 25", Shape::Sphere, 25, 0.95f},
                      GlanceCase{"sphere graze 50", Shape::Sphere, 50, 0.9f},
                      GlanceCase{"sphere clear 50", Shape::Sphere, 50, 1.1f},
                      GlanceCase{"capsule head on 50", Shape::Capsule, 50, 0.1f},
                      GlanceCase{"capsule side 25", Shape::Capsule, 25, 0.5f},
                      GlanceCase{"capsule side 50", Shape::Capsule, 50, 0.5f},
                      GlanceCase{"capsule graze 25", Shape::Capsule, 25, 0.8f},
                      GlanceCase{"capsule graze 50", Shape::Capsule, 50, 0.9f},
                      GlanceCase{"capsule clear 50", Shape::Capsule, 50, 1.2f}),
    [](const ::testing::TestParamInfo<GlanceCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace physics_test
