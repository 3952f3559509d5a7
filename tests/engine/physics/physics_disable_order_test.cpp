#include "physics_fixture.h"

namespace physics_test {
namespace {

// Switches its object's collider off when the object is switched off (a pooled bullet going back).
struct ColliderOffOnDisable : engine::Behaviour<ColliderOffOnDisable> {
  void OnDisable() {
    if (auto* c = GetComponent<engine::BoxCollider>()) c->SetEnabled(false);
  }
  void OnEnable() {
    if (auto* c = GetComponent<engine::BoxCollider>()) c->SetEnabled(true);
  }
};

}  // namespace

TEST_F(PhysicsTest, AnInactiveObjectWhoseDisableStepSwitchesItsColliderOffIsOutOfTheWorld) {
  auto& box = world.CreateObject("bullet");
  box.transform().SetPosition({0, 0, 5});
  box.AddComponent<ColliderOffOnDisable>();  // before the collider, as a game behaviour often is
  box.AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});
  StepOnce();
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box.SetActive(false);
  StepOnce();
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "an inactive object was hit";
  box.SetActive(true);
  StepOnce();
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

}  // namespace physics_test

namespace physics_test {
namespace {
// From its removal step, puts another object under its own parent (the dying one).
struct Adopter : engine::Behaviour<Adopter> {
  engine::Ref<engine::GameObject> stray;
  void OnDestroy() {
    if (stray && transform().parent()) stray->transform().SetParent(transform().parent());
  }
};
}  // namespace

TEST_F(PhysicsTest, AColliderPutIntoATreeWhileItGoesLeavesThePhysicsWorldCleanly) {
  auto& parent = world.CreateObject("parent");
  auto& child = world.CreateObject("child", &parent.transform());
  auto& stray = StaticBox({0, 0, 5}, {2, 2, 2}, "stray");
  child.AddComponent<Adopter>().stray = stray;
  StepOnce();
  world.Destroy(parent);
  Steps(3);
  engine::RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The world's teardown touches every collider slot still held (the sanitizer build sees it).
}

}  // namespace physics_test
