// The touch controller: placement on the floor, following the finger, "mouseUp" on release.
#include <gtest/gtest.h>

#include "game/weapons/arrow.h"
#include "game/weapons/bow.h"
#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;
using arena_test::HoldProbe;
using engine::GameObject;
using game::WeaponCategory;

// Fixture that drives the touch controller with screen points on a scene holding two attack
// objects, so 0 and 1 are the valid selections. Tests find the placed copies through their
// HoldProbe, which counts mouseUp messages and keeps the sender.
struct Touch : ::testing::Test {
  ArenaScene s;
  void SetUp() override {
    s.AddAttackObject(WeaponCategory::Weapon);
    s.AddAttackObject(WeaponCategory::Weapon);
    s.Frames(1);
  }
  // Templates are not found by this search, so the count is the number of copies placed in the
  // arena.
  std::vector<HoldProbe*> Placed() { return s.world.FindObjectsOfType<HoldProbe>(); }
  // Screen point over the floor point (x, 0, z). The controller has to turn it back into a world
  // position, hence the 0.02 tolerance in the tests.
  engine::Vec2 Floor(float x, float z) { return s.ScreenOf({x, 0, z}); }
};

TEST_F(Touch, APressOnTheFloorPlacesTheSelectedAttackObjectThere) {
  s.manager->btnAtkObj(1);
  s.Down(Floor(1, 2));
  auto placed = Placed();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->gameObject().name(), "atk1");
  EXPECT_NEAR(placed[0]->transform().position().x, 1.0f, 0.02f);
  EXPECT_NEAR(placed[0]->transform().position().y, 0.0f, 0.02f);
  EXPECT_NEAR(placed[0]->transform().position().z, 2.0f, 0.02f);
  EXPECT_EQ(placed[0]->transform().rotation(), engine::Quat::Identity());
  EXPECT_EQ(s.touch->atkObjTemp.get(), &placed[0]->transform());
}

TEST_F(Touch, TheHeldWeaponFollowsTheFingerAndGetsMouseUpOnRelease) {
  s.Down(Floor(0, 0));
  // at(0) throws when nothing was placed, which ends the test instead of reading past the vector.
  HoldProbe* held = Placed().at(0);
  s.Move(Floor(2, 3));
  EXPECT_NEAR(held->transform().position().x, 2.0f, 0.02f);
  EXPECT_NEAR(held->transform().position().z, 3.0f, 0.02f);
  EXPECT_EQ(held->mouseUps, 0);
  s.Up(Floor(2, 3));
  EXPECT_EQ(held->mouseUps, 1);
  EXPECT_EQ(held->sender, s.managerObj);
  EXPECT_FALSE(s.touch->atkObjTemp);
  // The further frames show that mouseUp goes out once for the release, not again while no finger
  // is down.
  s.Frames(3);
  EXPECT_EQ(held->mouseUps, 1);
}

TEST_F(Touch, AReleaseOffTheFloorKeepsTheWeaponHeldUntilTheNextPressOnTheFloor) {
  s.Down(Floor(1, 1));
  HoldProbe* first = Placed().at(0);
  s.Move(s.Sky());
  EXPECT_NEAR(first->transform().position().x, 1.0f, 0.02f);  // stays where it last touched the floor
  s.Up(s.Sky());
  EXPECT_EQ(first->mouseUps, 0);
  EXPECT_EQ(s.touch->atkObjTemp.get(), &first->transform());

  s.Down(s.Sky());  // not on the floor: nothing at all
  s.Up(s.Sky());
  EXPECT_EQ(first->mouseUps, 0);
  EXPECT_EQ(Placed().size(), 1u);

  s.Down(Floor(-1, 2));
  // One press does two things here: it releases the weapon still held from before, then places a
  // new copy, which takes over atkObjTemp.
  EXPECT_EQ(first->mouseUps, 1);
  auto placed = Placed();
  ASSERT_EQ(placed.size(), 2u);
  // The search order is not relied on; the second copy is whichever one is not the first.
  HoldProbe* second = placed[0] == first ? placed[1] : placed[0];
  EXPECT_EQ(s.touch->atkObjTemp.get(), &second->transform());
  s.Up(Floor(-1, 2));
  EXPECT_EQ(first->mouseUps, 1);
  EXPECT_EQ(second->mouseUps, 1);
}

TEST_F(Touch, ATouchWhileTheSelectorIsOpenOnlyClosesIt) {
  s.manager->ShowWeaponsSelector(s.showSelector);
  s.selector->transform().SetLocalPosition({-5000, 0, 0});  // keep the panel off the touched point
  s.Down(Floor(0, 1));
  // The press that closes the selector is used up by that. It takes a new press, after the
  // release, to place something.
  EXPECT_FALSE(s.manager->IsSelectorActive());
  EXPECT_TRUE(Placed().empty());
  s.Up(Floor(0, 1));
  s.Down(Floor(0, 1));
  EXPECT_EQ(Placed().size(), 1u);
}

TEST_F(Touch, ABowTemplateGetsTheStandardPoolBeforeItsCopyIsMade) {
  GameObject& arrowTpl = s.world.CreateTemplate("arrow");
  arrowTpl.AddComponent<engine::Rigidbody>().SetUseGravity(false);
  arrowTpl.AddComponent<engine::SphereCollider>().SetRadius(0.05f);
  arrowTpl.AddComponent<game::arrow>();
  GameObject& bowTpl = s.world.CreateTemplate("bow");
  bowTpl.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  auto& b = bowTpl.AddComponent<game::bow>();
  b.bullet = arrowTpl;
  bowTpl.AddComponent<HoldProbe>();
  s.manager->atkObj.push_back(bowTpl);
  // The controller has its own atkObj list, so the bow appended to the manager's list must be
  // copied over before selection 2 can reach it.
  s.touch->atkObj = s.manager->atkObj;
  s.manager->btnAtkObj(2);
  s.Down(Floor(0, 0));
  EXPECT_EQ(s.pool->ProjectilePool.size(), 10u);
  // The pool is keyed to the arrow template itself, not to one of its ten copies.
  EXPECT_EQ(s.pool->GetProjectileToPool(), &arrowTpl);
  auto bows = s.world.FindObjectsOfType<game::bow>();
  ASSERT_EQ(bows.size(), 1u);
  EXPECT_EQ(bows[0]->Pooler.get(), s.pool);
}

TEST_F(Touch, ASelectionWithoutAnAttackObjectPlacesNothing) {
  s.manager->btnAtkObj(9);
  s.Down(Floor(0, 0));
  EXPECT_TRUE(Placed().empty());
}

}  // namespace

namespace {

TEST_F(Touch, WhileTheSelectorIsOpenTheHeldWeaponNeitherMovesNorIsReleased) {
  s.Down(Floor(1, 1));
  HoldProbe* held = Placed().at(0);
  s.manager->ShowWeaponsSelector(s.showSelector);
  s.selector->transform().SetLocalPosition({-5000, 0, 0});
  s.Move(Floor(3, 3));
  EXPECT_NEAR(held->transform().position().x, 1.0f, 0.02f);
  // Unlike a release on the floor with the selector closed, this one is ignored, so the weapon
  // stays in atkObjTemp.
  s.Up(Floor(3, 3));
  EXPECT_EQ(held->mouseUps, 0);
  EXPECT_EQ(s.touch->atkObjTemp.get(), &held->transform());
}

}  // namespace
