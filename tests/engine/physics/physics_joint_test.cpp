// Joints: hinge limits and springs, a ragdoll that stands back up, copies with their own joints.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::ConfigurableJoint;
using engine::ForceMode;
using engine::GameObject;
using engine::HingeJoint;
using engine::Quat;
using engine::Rigidbody;

// Signed turn of `t` about the world z axis, in degrees.
float TurnAboutZ(const engine::Transform& t) {
  // A positive turn about z carries up from (0, 1, 0) towards -x, so negating x gives the angle
  // its sign: after a quarter turn up is (-1, 0, 0) and atan2(1, 0) is 90 degrees.
  Vec3 up = t.up();
  return std::atan2(-up.x, up.y) * engine::kRad2Deg;
}

// Builds a 2 tall post hinged at its bottom end: the anchor lies 1 below the centre, so with `at`
// = {0, 1, 0} the pivot is the world origin. No connected body is set, which leaves the hinge
// fixed to the world. Gravity and angular drag are off so that a swing is shaped by the hinge's
// own limits or spring.
GameObject& Door(engine::World& world, Vec3 at) {
  auto& door = world.CreateObject("door");
  door.transform().SetPosition(at);
  auto& body = door.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  door.AddComponent<engine::BoxCollider>().SetSize({0.1f, 2, 0.1f});
  auto& hinge = door.AddComponent<HingeJoint>();
  hinge.SetAxis({0, 0, 1});
  hinge.SetAnchor({0, -1, 0});
  return door;
}

TEST_F(PhysicsTest, HingeTurnsOnlyAboutItsAxisAndStopsAtItsLimits) {
  auto& door = Door(world, {0, 1, 0});
  auto& hinge = *door.GetComponent<HingeJoint>();
  hinge.SetUseLimits(true);
  hinge.SetLimits({-30, 30});
  StepOnce();
  // The push acts 2 above the pivot. Its x part gives a turning impulse of +40 about z, the free
  // axis; its z part gives 10 about x, which the hinge has to refuse.
  door.GetComponent<Rigidbody>()->AddForceAtPosition({-20, 0, 5}, {0, 2, 0}, ForceMode::Impulse);
  float most = 0;
  for (int i = 0; i < 100; ++i) {
    StepOnce();
    // Keeps the largest angle of the whole run, because the door may bounce back from a limit
    // before the loop ends.
    most = std::max(most, std::fabs(TurnAboutZ(door.transform())));
    // The anchor stays where it was, the axis stays z.
    ExpectNear(door.transform().TransformPoint({0, -1, 0}), {0, 0, 0}, 0.02f);
    // The door's own z axis must still be the world's z axis; any tilt would bring this component
    // below 1.
    EXPECT_NEAR(door.transform().forward().z, 1.0f, 0.01f);
  }
  // Both bounds are needed: above 25 shows the door really swung out to its limit of 30, below 33
  // allows the solver a small overshoot.
  EXPECT_GT(most, 25.0f);
  EXPECT_LT(most, 33.0f);
}

TEST_F(PhysicsTest, SprungHingeSwingsBackToItsTarget) {
  auto& door = Door(world, {0, 1, 0});
  auto& hinge = *door.GetComponent<HingeJoint>();
  hinge.SetUseSpring(true);
  hinge.SetSpring({40, 4, 0});
  StepOnce();
  door.GetComponent<Rigidbody>()->AddForceAtPosition({-10, 0, 0}, {0, 2, 0}, ForceMode::Impulse);
  float most = 0;
  for (int i = 0; i < 25; ++i) {
    StepOnce();
    most = std::max(most, std::fabs(TurnAboutZ(door.transform())));
  }
  // Without this check a door that had never moved would pass the final one, since it starts at
  // the angle it must return to.
  EXPECT_GT(most, 10.0f);
  RunSeconds(4.0f);
  EXPECT_NEAR(TurnAboutZ(door.transform()), 0.0f, 1.0f);
}

// A body part with its rotation at creation, before joints or gravity acted on it. The object
// belongs to the world; this is a plain pointer to it.
struct Part {
  GameObject* object;
  Quat rest;
};

// Ten parts: the torso hangs on a sprung joint above the stand, every limb on its own.
class Ragdoll : public PhysicsTest {
 protected:
  // In order of creation. The test relies on the torso being at index 0 and the head at index 1.
  std::vector<Part> parts;

  GameObject& AddPart(const char* name, Vec3 at, float mass) {
    auto& part = world.CreateObject(name);
    part.transform().SetPosition(at);
    auto& body = part.AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetDrag(0.2f);
    body.SetAngularDrag(0.8f);
    parts.push_back({&part, part.transform().rotation()});
    return part;
  }
  // Hangs `part` on `to`, or on a fixed point of the world when `to` is null. The anchor is in the
  // part's own space. Limbs are built upright, so the turn about their length is y: it gets the
  // twist limit, while x and z share the swing limit.
  void Join(GameObject& part, GameObject* to, Vec3 anchor, float spring, float damper, float swing, float twist) {
    auto& joint = part.AddComponent<ConfigurableJoint>();
    joint.SetConnectedBody(to ? to->GetComponent<Rigidbody>() : nullptr);
    joint.SetAnchor(anchor);
    joint.SetAngularXLimit({-swing, swing});
    joint.SetAngularYLimit({-twist, twist});
    joint.SetAngularZLimit({-swing, swing});
    joint.SetAngularSpring({spring, damper, 0});
  }
  GameObject& Limb(const char* name, Vec3 at, float radius, float length, float mass) {
    auto& limb = AddPart(name, at, mass);
    auto& c = limb.AddComponent<engine::CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(length);
    return limb;
  }

  // Places the parts so that each anchor meets the neighbour it hangs on: the lower arm's is at
  // 1.06 + 0.2 = 1.26, the bottom end of the upper arm (1.46 - 0.2). Changing a height or length
  // means changing the anchors that depend on it.
  void Build() {
    StaticBox({0, -0.25f, 0}, {1, 0.5f, 1}, "stand");
    auto& torso = AddPart("torso", {0, 1.3f, 0}, 6);
    torso.AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.8f, 0.3f});
    // Joined to the world at y = 1.3 - 0.4 = 0.9 with by far the stiffest spring. This joint
    // carries the figure: the lower legs end at 0.26 - 0.21 = 0.05, just above the stand's top at
    // 0.
    Join(torso, nullptr, {0, -0.4f, 0}, 900, 60, 35, 20);
    auto& head = AddPart("head", {0, 1.95f, 0}, 1.2f);
    head.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
    Join(head, &torso, {0, -0.2f, 0}, 60, 4, 30, 30);
    for (float side : {-1.0f, 1.0f}) {
      auto& upperArm = Limb(side < 0 ? "upper arm L" : "upper arm R", {0.4f * side, 1.46f, 0}, 0.07f, 0.4f, 1);
      Join(upperArm, &torso, {0, 0.18f, 0}, 25, 2, 80, 30);
      auto& lowerArm = Limb(side < 0 ? "lower arm L" : "lower arm R", {0.4f * side, 1.06f, 0}, 0.065f, 0.38f, 0.8f);
      Join(lowerArm, &upperArm, {0, 0.2f, 0}, 12, 1, 70, 10);
      auto& upperLeg = Limb(side < 0 ? "upper leg L" : "upper leg R", {0.16f * side, 0.68f, 0}, 0.09f, 0.42f, 1.5f);
      Join(upperLeg, &torso, {0, 0.21f, 0}, 220, 14, 40, 15);
      auto& lowerLeg = Limb(side < 0 ? "lower leg L" : "lower leg R", {0.16f * side, 0.26f, 0}, 0.08f, 0.42f, 1.2f);
      Join(lowerLeg, &upperLeg, {0, 0.21f, 0}, 160, 10, 35, 5);
    }
  }
};

TEST_F(Ragdoll, TenBodiesOnJointsSettleStandingAfterAPush) {
  Build();
  // Stops the test here on a mismatch, because the lines below index into the list.
  ASSERT_EQ(parts.size(), 10u);
  RunSeconds(1.0f);
  auto& torso = *parts[0].object;
  auto& head = *parts[1].object;
  // Taken after a second of settling, so later distances don't count the small sag under gravity.
  Vec3 headRest = head.transform().position();
  ASSERT_NEAR(headRest.y, 1.95f, 0.1f) << "stands before the push";

  // Acts 0.7 above the torso's joint, so it tips the figure towards +x and +z.
  torso.GetComponent<Rigidbody>()->AddForceAtPosition({60, 0, 20}, {0, 1.6f, 0}, ForceMode::Impulse);
  float swayed = 0;
  for (int i = 0; i < 50; ++i) {
    StepOnce();
    swayed = std::max(swayed, Distance(head.transform().position(), headRest));
  }
  EXPECT_GT(swayed, 0.15f) << "the push moved it";

  RunSeconds(4.0f);
  // Low speeds are checked besides the pose, since a part still swinging could pass through its
  // rest pose at this very moment.
  for (const Part& p : parts) {
    auto* body = p.object->GetComponent<Rigidbody>();
    EXPECT_LT(body->velocity().Length(), 0.05f) << p.object->name();
    EXPECT_LT(body->angularVelocity().Length(), 0.1f) << p.object->name();
  }
  EXPECT_LT(Angle(torso.transform().rotation(), parts[0].rest), 3.0f);
  EXPECT_LT(Distance(head.transform().position(), headRest), 0.05f);
  // Limbs hang on softer springs than the torso and may rest further from their built rotation,
  // hence 12 degrees instead of 3.
  for (const Part& p : parts) EXPECT_LT(Angle(p.object->transform().rotation(), p.rest), 12.0f) << p.object->name();
}

// The template's joint refers to the template's own body. Each copy must refer to the body inside
// that copy, or both bobs would hang on the template.
TEST_F(PhysicsTest, CopiesOfAJointedTemplateHangOnTheirOwnFrames) {
  auto& tpl = world.CreateTemplate("pendulum");
  tpl.AddComponent<Rigidbody>().SetIsKinematic(true);
  tpl.AddComponent<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
  auto& bob = world.CreateObject("bob", &tpl.transform());
  bob.transform().SetLocalPosition({0, -1, 0});
  bob.AddComponent<Rigidbody>();
  bob.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
  auto& joint = bob.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(tpl.GetComponent<Rigidbody>());
  // The bob sits 1 below the frame, so this anchor falls on the frame's centre and the pendulum
  // has length 1.
  joint.SetAnchor({0, 1, 0});
  // A lower limit above the upper one stands for no limit, so the bob can swing about this axis.
  joint.SetAngularXLimit({1, -1});  // free
  joint.SetAngularYLimit({1, -1});
  joint.SetAngularZLimit({1, -1});

  auto& a = world.Instantiate(tpl, {0, 5, 0}, Quat::Identity());
  auto& b = world.Instantiate(tpl, {10, 5, 0}, Quat::Identity());
  auto* bobA = a.transform().Find("bob");
  auto* bobB = b.transform().Find("bob");
  ASSERT_TRUE(bobA && bobB);
  EXPECT_EQ(bobA->gameObject().GetComponent<ConfigurableJoint>()->connectedBody().get(), a.GetComponent<Rigidbody>());
  EXPECT_EQ(bobB->gameObject().GetComponent<ConfigurableJoint>()->connectedBody().get(), b.GetComponent<Rigidbody>());

  RunSeconds(0.5f);
  // Both hang still under their frames; dragging frame A sideways swings only bob A.
  ExpectNear(bobA->position(), {0, 4, 0}, 0.02f);
  ExpectNear(bobB->position(), {10, 4, 0}, 0.02f);
  // Moves the frame 1 unit in ten small steps, so the joint pulls the bob along gradually instead
  // of correcting one large jump.
  for (int i = 0; i < 10; ++i) {
    a.transform().Translate({0.1f, 0, 0}, engine::Space::World);
    StepOnce();
  }
  RunSeconds(0.2f);
  // The length must survive the drag while the bob follows in x; the other pendulum must not
  // notice.
  EXPECT_NEAR(Distance(bobA->position(), a.transform().position()), 1.0f, 0.03f);
  EXPECT_GT(bobA->position().x, 0.3f);
  ExpectNear(bobB->position(), {10, 4, 0}, 0.02f);
}

// Takes the joint through three states: connected body inactive, active, then destroyed. The bob
// must fall, hang and fall again without the joint being added anew.
TEST_F(PhysicsTest, JointWaitsForItsConnectedBodyAndLetsGoWhenItGoes) {
  auto& anchor = world.CreateObject("anchor");
  anchor.transform().SetPosition({0, 5, 0});
  auto& anchorBody = anchor.AddComponent<Rigidbody>();
  anchorBody.SetIsKinematic(true);
  // Switched off before the joint is made, so the joint first meets a body that is not in the
  // simulation.
  anchor.SetActive(false);
  auto& bob = Ball({0, 4, 0}, 0.1f, 1, "bob");
  auto& joint = bob.AddComponent<HingeJoint>();
  joint.SetConnectedBody(&anchorBody);
  joint.SetAnchor({0, 1, 0});
  RunSeconds(0.3f);
  EXPECT_LT(bob.transform().position().y, 3.7f);  // no anchor in the world: it falls
  // Puts the bob back 1 below the anchor and clears its falling speed before the anchor returns;
  // otherwise the joint would start stretched and with the bob in motion.
  bob.transform().SetPosition({0, 4, 0});
  bob.GetComponent<Rigidbody>()->SetVelocity({});
  anchor.SetActive(true);
  RunSeconds(0.5f);
  EXPECT_NEAR(bob.transform().position().y, 4.0f, 0.02f);  // hangs
  world.Destroy(anchor);
  // With gravity near 9.81 a free fall of 0.3 s covers about 0.44, well past the 0.3 that this
  // bound asks for.
  RunSeconds(0.3f);
  EXPECT_LT(bob.transform().position().y, 3.7f);
}

}  // namespace
}  // namespace physics_test
