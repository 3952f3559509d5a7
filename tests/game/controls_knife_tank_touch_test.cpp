// The touch controller's paths for knives and the tank gun.
#include <gtest/gtest.h>

#include "game/weapons/atkTankGun.h"
#include "game/weapons/knife.h"
#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;
using engine::GameObject;
using game::WeaponCategory;

// Registers two attack objects whose numbers follow the order of registration: 0 is the knife, 1
// the tank gun. The tests choose one with btnAtkObj and then touch the floor.
struct KnifeTouch : ::testing::Test {
  ArenaScene s;
  GameObject* knifeT = nullptr;
  GameObject* tankGunT = nullptr;
  void SetUp() override {
    GameObject& k = s.world.CreateTemplate("knife");
    k.AddComponent<game::WeaponItem>().Category = WeaponCategory::Weapon;
    k.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    k.AddComponent<game::knife>();
    s.Register(k, 0);
    knifeT = &k;
    GameObject& t = s.world.CreateTemplate("tank gun");
    t.AddComponent<game::WeaponItem>().Category = WeaponCategory::Special;
    t.AddComponent<game::atkTankGun>();
    s.Register(t, 0);
    tankGunT = &t;
    s.Frames(1);
  }
  // Gives the screen point that lies over a spot on the floor, so touches can be written in world
  // units. The way back through the camera is not exact, hence the 0.02 tolerance in the checks.
  engine::Vec2 Floor(float x, float z) { return s.ScreenOf({x, 0, z}); }
  // Null while nothing is held, as after the release of the tank gun.
  GameObject* Held() const {
    engine::Transform* t = s.touch->atkObjTemp.get();
    return t ? &t->gameObject() : nullptr;
  }
};

TEST_F(KnifeTouch, AKnifePressTakesAPooledKnifeAndPutsItAtThePointWithNoRotation) {
  s.manager->btnAtkObj(0);
  s.Down(Floor(1, 2));
  GameObject* held = Held();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, knifeT);
  EXPECT_EQ(s.pool->GetProjectileToPool(), knifeT);
  // The press itself filled the pool: the touch controller starts it with the knife as its kind.
  ASSERT_EQ(s.pool->ProjectilePool.size(), 10u);
  EXPECT_EQ(s.pool->ProjectilePool[0].get(), held);
  EXPECT_NEAR(held->transform().position().x, 1.0f, 0.02f);
  EXPECT_NEAR(held->transform().position().z, 2.0f, 0.02f);
  s.Up(Floor(1, 2));
  EXPECT_TRUE(held->GetComponent<game::knife>()->mouseUpDO) << "released: thrown";
  // The first knife is still active after its throw, so this press takes the next free entry,
  // number 1.
  s.Down(Floor(0, 1));
  EXPECT_EQ(s.pool->ProjectilePool.size(), 10u) << "a second knife press reuses the pool";
  EXPECT_EQ(Held(), s.pool->ProjectilePool[1].get());
}

TEST_F(KnifeTouch, WithAnEmptyPoolTheKnifeIsMadeAnew) {
  // Must be set before the press, which is when the pool is filled.
  s.pool->PoolCount = 0;
  s.manager->btnAtkObj(0);
  s.Down(Floor(0, 1));
  GameObject* held = Held();
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(s.pool->ProjectilePool.empty());
  EXPECT_NE(held->GetComponent<game::knife>(), nullptr);
  EXPECT_FALSE(held->isTemplate());
  // The scale of 0.5 is set by the knife's own start-up, which needs a frame to run.
  s.Frames(1);
  EXPECT_FLOAT_EQ(held->transform().localScale().x, 0.5f) << "its own start-up ran";
}

TEST_F(KnifeTouch, TheTankGunTemplateCarriesThePoolAndIsNeverGivenToTheStandardPool) {
  s.manager->btnAtkObj(1);
  s.Down(Floor(0, 1));
  // The order matters: the pool is written into the template before it is copied, so the copy has
  // it from its first moment.
  EXPECT_EQ(tankGunT->GetComponent<game::atkTankGun>()->Pooler.get(), s.pool) << "written into the template";
  GameObject* held = Held();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetComponent<game::atkTankGun>()->Pooler.get(), s.pool) << "so the copy carries it";
  EXPECT_EQ(s.pool->GetProjectileToPool(), nullptr);
  EXPECT_TRUE(s.pool->ProjectilePool.empty());
  s.Up(Floor(0, 1));
  EXPECT_EQ(Held(), nullptr);
  // The removal takes effect with the next frame, so the search has to wait for it.
  s.Frames(1);
  EXPECT_TRUE(s.world.FindObjectsOfType<game::atkTankGun>().empty()) << "the placeholder went on mouseUp";
}

}  // namespace
