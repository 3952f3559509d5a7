// Ray casts and line casts: closest hit, distance, layers, triggers, disabled colliders.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::Quat;
using engine::RaycastHit;

// One box, one ray and the hit expected from them. The distance is in world units even if the
// direction is not of unit length. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct RayCase {
  const char* name;
  Vec3 boxCenter, boxSize, boxEuler;
  Vec3 origin, direction;
  Vec3 point, normal;
  float distance;
};

class RayThroughBox : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// The box is turned after its collider was added and no step runs before the ray, so the query
// itself has to see the new rotation. In "UnnormalisedDown" the top face is at -3 + 1 = -2 and the
// ray starts at 10: the distance is 12, although the direction has length 7.
TEST_P(RayThroughBox, HitsTheNearFaceAtTheRightPointAndDistance) {
  const RayCase& c = GetParam();
  auto& box = StaticBox(c.boxCenter, c.boxSize);
  box.transform().SetRotation(Quat::Euler(c.boxEuler));
  RaycastHit hit;
  // Must stop the test on a miss, since the checks below read what the hit filled in.
  ASSERT_TRUE(physics.Raycast(c.origin, c.direction, hit));
  ExpectNear(hit.point, c.point, 1e-3f);
  ExpectNear(hit.normal, c.normal, 1e-3f);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_EQ(hit.gameObject, &box);
  EXPECT_EQ(hit.collider, box.GetComponent<engine::BoxCollider>());
  // The box has a collider but no body, and the hit reports that as null.
  EXPECT_EQ(hit.rigidbody, nullptr);
  // Shorter than the hit: nothing.
  EXPECT_FALSE(physics.Raycast(c.origin, c.direction, hit, c.distance - 0.01f));
}

// "FarAway" gives no maximum distance, so the default reach must cover the near face at 900 - 5 =
// 895. The last argument turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Boxes, RayThroughBox,
    ::testing::Values(
        RayCase{"AlongZ", {0, 0, 5}, {2, 2, 2}, {}, {0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, -1}, 4},
        RayCase{"UnnormalisedDown", {1, -3, 0}, {4, 2, 4}, {}, {1.5f, 10, 0.5f}, {0, -7, 0}, {1.5f, -2, 0.5f}, {0, 1, 0}, 12},
        // 4 long in x, turned a quarter about y: 4 deep in z.
        RayCase{"TurnedBox", {0, 0, 10}, {4, 2, 1}, {0, 90, 0}, {0.2f, 0, 0}, {0, 0, 1}, {0.2f, 0, 8}, {0, 0, -1}, 8},
        RayCase{"FarAway", {0, 0, 900}, {10, 10, 10}, {}, {0, 0, 0}, {0, 0, 1}, {0, 0, 895}, {0, 0, -1}, 895}),
    [](const auto& info) { return std::string(info.param.name); });

// The capsule's height includes its round ends: 3 / 2 - 0.5 puts the cap centres at 1 from the
// middle, and the tips at 1.5.
TEST_F(PhysicsTest, RaysMeetCapsulesAlongTheirAxisAndScaledSpheres) {
  auto& capsule = world.CreateObject("capsule");
  capsule.transform().SetPosition({0, 0, 5});
  auto& c = capsule.AddComponent<engine::CapsuleCollider>();
  c.SetRadius(0.5f);
  c.SetHeight(3);
  c.SetDirection(0);  // lying along x: caps centred at x = -1 and 1
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0.5f, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);  // the side of the tube
  // The ray passes 0.4 from the cap's centre, so the surface lies sqrt(0.25 - 0.16) = 0.3 in front
  // of it.
  ASSERT_TRUE(physics.Raycast({1.4f, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 5 - 0.3f, 1e-3f);  // the round end
  // Beyond the tip at 1.5, so it passes by.
  EXPECT_FALSE(physics.Raycast({1.6f, 0, 0}, {0, 0, 1}, hit));

  auto& ball = world.CreateObject("ball");
  ball.transform().SetPosition({10, 0, 5});
  // Radius 0.5 becomes 1 in all directions, so the ray along z meets the ball at 5 - 1 = 4. Using
  // the z scale of 1 would give 4.5.
  ball.transform().SetLocalScale({2, 1, 1});  // the largest axis scales a sphere
  ball.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
  ASSERT_TRUE(physics.Raycast({10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

// The far box is created first, so returning the first collider made would fail: its face is at 7,
// the ball's surface at 3.5.
TEST_F(PhysicsTest, RayCastReturnsTheClosestHitAndItsBody) {
  StaticBox({0, 0, 8}, {2, 2, 2}, "far");
  auto& ball = Ball({0, 0, 4}, 0.5f);
  ball.GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(engine::Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.gameObject, &ball);
  EXPECT_EQ(hit.rigidbody, ball.GetComponent<engine::Rigidbody>());
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  EXPECT_EQ(hit.transform, &ball.transform());
}

// The surface around the origin is ignored from within, leaving the next box's near face at 5 - 1
// = 4.
TEST_F(PhysicsTest, RayStartingInsideAColliderSeesOnlyWhatLiesBeyond) {
  StaticBox({0, 0, 0}, {2, 2, 2}, "around");
  StaticBox({0, 0, 5}, {2, 2, 2}, "beyond");
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "beyond");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

// Along the ray the near faces are at 1 for the zone, 2.5 for the near box and 5.5 for the far
// one. Each query takes away what stood in front, so the name of the hit tells which filter
// worked.
TEST_F(PhysicsTest, LayerMaskAndTriggersDecideWhatARaySees) {
  auto& nearBox = StaticBox({0, 0, 3}, {1, 1, 1}, "near");
  nearBox.SetLayer(5);
  auto& zone = StaticBox({0, 0, 1.5f}, {1, 1, 1}, "zone");
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  StaticBox({0, 0, 6}, {1, 1, 1}, "far");
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "zone");  // triggers count by default
  // Ignores triggers for this one call; the world's setting is still the default.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfinity, engine::kAllLayers,
                              engine::QueryTriggers::Ignore));
  EXPECT_EQ(hit.gameObject->name(), "near");
  // From here on the world's setting hides the zone from queries that don't choose for themselves,
  // so the next ray needs its mask just to skip layer 5.
  physics.SetQueriesHitTriggers(false);
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfinity, ~engine::LayerMask({5})));
  EXPECT_EQ(hit.gameObject->name(), "far");
  // None of the boxes was put on layer 7.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfinity, engine::LayerMask({7})));
}

// The boxes' facing sides are at 0.5 and 9.5, so a line from 1 to 9 touches neither. The wall's
// near side is at 5 - 0.25 = 4.75, and the last line starts past its back at 5.25.
TEST_F(PhysicsTest, LineCastBlockedByAnObjectInBetweenReportsIt) {
  StaticBox({0, 0, 0}, {1, 1, 1}, "shooter");
  StaticBox({0, 0, 10}, {1, 1, 1}, "target");
  RaycastHit hit;
  // From just outside one to just before the other: open.
  EXPECT_FALSE(physics.Linecast({0, 0, 1}, {0, 0, 9}, hit));
  auto& wall = StaticBox({0, 0, 5}, {3, 3, 0.5f}, "wall");
  ASSERT_TRUE(physics.Linecast({0, 0, 1}, {0, 0, 9}, hit));
  EXPECT_EQ(hit.gameObject, &wall);
  ExpectNear(hit.point, {0, 0, 4.75f}, 1e-3f);
  // A line ends where it ends: the target beyond it is not reported.
  EXPECT_FALSE(physics.Linecast({0, 0, 6}, {0, 0, 9}, hit));
}

// Tries the collider's own switch and the object's one after the other, turning each back on to
// show that the collider returns to queries.
TEST_F(PhysicsTest, DisabledOrInactiveColliderIsNotHit) {
  auto& box = StaticBox({0, 0, 5}, {2, 2, 2});
  auto& collider = *box.GetComponent<engine::BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  collider.SetEnabled(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  collider.SetEnabled(true);
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box.SetActive(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box.SetActive(true);
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  world.Destroy(box);
  // The object is looked for after a full step; the test makes no promise about a query between
  // Destroy and that step.
  StepOnce();
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// No step runs between a change and the ray after it: queries must use the current transform and
// shape, not those of the last physics step.
TEST_F(PhysicsTest, MovedAndResizedStaticColliderIsFoundWhereItIsNow) {
  auto& box = StaticBox({0, 0, 5}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box.transform().SetPosition({0, 0, 20});
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
  // Half the depth is now 2 * 4 / 2 = 4, so the near face moves from 19 to 16.
  box.transform().SetLocalScale({1, 1, 4});  // 8 deep now
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 16.0f, 1e-3f);
  // The offset becomes -4 in the world: the centre moves to 16 and the near face to 12.
  box.GetComponent<engine::BoxCollider>()->SetCenter({0, 0, -1});  // scaled by 4 as well
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 12.0f, 1e-3f);
  engine::ColliderBounds b = box.GetComponent<engine::BoxCollider>()->bounds();
  ExpectNear(b.center, {0, 0, 16}, 1e-3f);
  // Extents are half sizes, measured after scaling.
  ExpectNear(b.extents, {1, 1, 4}, 1e-3f);
}

TEST_F(PhysicsTest, ZeroDirectionAndEmptyWorldHitNothing) {
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Placed before the zero-length queries so that there is something to hit; their misses then
  // come from having no direction.
  StaticBox({0, 0, 5}, {2, 2, 2});
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(physics.Linecast({0, 0, 0}, {0, 0, 0}, hit));
}

// The body is on the parent and the colliders are on its children. A hit must name the child that
// was struck as its object, but the parent's body as its rigidbody.
TEST_F(PhysicsTest, RayHitsTheChildColliderOfACompound) {
  auto& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 0, 5});
  auto& body = cart.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(true);
  auto& left = world.CreateObject("left", &cart.transform());
  left.transform().SetLocalPosition({-2, 0, 0});
  left.AddComponent<engine::BoxCollider>();
  auto& right = world.CreateObject("right", &cart.transform());
  right.transform().SetLocalPosition({2, 0, 0});
  right.AddComponent<engine::SphereCollider>();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({2, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &right);
  EXPECT_EQ(hit.rigidbody, &body);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(physics.Raycast({-2, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &left);
  // The cart has no collider of its own, so the gap between the children is open.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // A child moved by game code moves its part of the compound.
  right.transform().SetLocalPosition({0, 0, 0});
  // No step has run since the child moved, so this query must already find it in the middle.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &right);
}

}  // namespace
}  // namespace physics_test
