// The weapon bar's auto-fire buttons and the developer buttons of the real play scene, pressed as
// a player (or a developer) presses them.
#include <gtest/gtest.h>

#include <string>

#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::GameObject;

// A part of the weapon button of attack object n, active or not.
GameObject* PartOf(GameRun& run, int n, std::string_view part) {
  for (auto& list : run.manager().WeaponCategories)
    if (engine::Transform* group = list->transform().Find("weapon " + std::to_string(n)))
      if (engine::Transform* t = group->Find(part)) return &t->gameObject();
  return nullptr;
}

// Active and on the screen (a running auto-fire parks its button at x = -2000).
bool AutoFireShown(GameRun& run, int n) {
  GameObject* b = PartOf(run, n, "btnAutoFire");
  return b && b->activeSelf() && b->transform().localPosition().x > -1000;
}

std::string Path(int n, const char* part) { return "weapon " + std::to_string(n) + "/" + part; }

// Two guns of the Gun list.
constexpr int kPistol = 1, kRifle = 2;

GameRun RunWithUnlocked(std::initializer_list<int> unlocked, bool developerButtons = false) {
  std::vector<int> numbers(unlocked);
  return GameRun(
      [numbers](engine::Settings& s) {
        for (int n : numbers) s.SetInt("atkObj" + std::to_string(n), 1);
        s.SetInt("coin", 50);
      },
      7, developerButtons);
}

TEST(GameSceneButtons, PickingAGunShowsItsOwnAutoFireButtonAndHidesTheOthers) {
  GameRun run = RunWithUnlocked({kPistol, kRifle});
  run.Frames(2);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  ASSERT_TRUE(run.Click("tabGun"));

  ASSERT_TRUE(run.Click(Path(kRifle, "btnAtkObj")));
  EXPECT_TRUE(AutoFireShown(run, kRifle)) << "the picked gun offers its auto-fire";
  EXPECT_FALSE(AutoFireShown(run, kPistol));

  ASSERT_TRUE(run.Click(Path(kPistol, "btnAtkObj")));
  EXPECT_TRUE(AutoFireShown(run, kPistol));
  EXPECT_FALSE(AutoFireShown(run, kRifle));

  // Another gun's press hid the rifle's; picked again, it can be pressed and takes a point.
  ASSERT_TRUE(run.Click(Path(kRifle, "btnAtkObj")));
  ASSERT_TRUE(run.Click(Path(kRifle, "btnAutoFire")));
  EXPECT_FALSE(run.manager().autoFirePoint[0]->gameObject().activeSelf());
}

TEST(GameSceneButtons, AfterAnAutoFireEndsPickingTheGunBringsItsAutoFireButtonBack) {
  GameRun run = RunWithUnlocked({kPistol});
  run.Frames(2);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  ASSERT_TRUE(run.Click("tabGun"));
  ASSERT_TRUE(run.Click(Path(kPistol, "btnAutoFire")));
  run.Seconds(run.manager().autoFireCD + 0.5f);
  ASSERT_TRUE(run.manager().autoFirePoint[0]->gameObject().activeSelf()) << "the auto-fire ended";
  EXPECT_FALSE(AutoFireShown(run, kPistol)) << "its end hides every idle auto-fire button";

  ASSERT_TRUE(run.Click(Path(kPistol, "btnAtkObj")));
  EXPECT_TRUE(AutoFireShown(run, kPistol)) << "back on the screen";
  const size_t commands = run.world().host().commands().size();
  ASSERT_TRUE(run.Click(Path(kPistol, "btnAutoFire")));
  EXPECT_FALSE(run.manager().autoFirePoint[0]->gameObject().activeSelf()) << "a second auto-fire stands";
  EXPECT_EQ(run.world().host().commands().size(), commands + 1);
}

int ObjectsNamed(GameRun& run, std::string_view name) {
  int n = 0;
  run.world().ForEachObject([&](GameObject& o) { n += !o.isTemplate() && o.name() == name; });
  return n;
}

TEST(GameSceneButtons, APlayersSceneHasNoFreeUnlockButton) {
  GameRun run = RunWithUnlocked({});
  run.Frames(2);
  EXPECT_EQ(ObjectsNamed(run, "BuyAllItems"), 0);
}

TEST(GameSceneButtons, TheDevelopersFreeUnlockOpensEveryAttackObjectAndCostsNothing) {
  GameRun run = RunWithUnlocked({}, true);
  run.Frames(2);
  ASSERT_NE(run.Control("BuyAllItems"), nullptr);
  GameObject* lockedRifle = PartOf(run, kRifle, "btnUnlock");
  ASSERT_TRUE(lockedRifle && lockedRifle->activeSelf());

  ASSERT_TRUE(run.Click("BuyAllItems"));
  auto& gm = run.manager();
  for (size_t n = 0; n < gm.atkObj.size(); ++n) EXPECT_EQ(run.stored("atkObj" + std::to_string(n)), 1) << n;
  // Every list is rebuilt; the buttons of each page shown carry no price.
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  int shown = 0;
  for (const char* tab : {"tabWeapon", "tabGun", "tabItem", "tabSpecial"}) {
    ASSERT_TRUE(run.Click(tab));
    run.Frames(1);
    for (size_t n = 0; n < gm.atkObj.size(); ++n) {
      GameObject* group = PartOf(run, static_cast<int>(n), "btnAtkObj");
      if (!group || !group->activeInHierarchy()) continue;
      ++shown;
      GameObject* unlock = PartOf(run, static_cast<int>(n), "btnUnlock");
      ASSERT_NE(unlock, nullptr);
      EXPECT_FALSE(unlock->activeSelf()) << "attack object " << n << " still locked";
    }
  }
  EXPECT_GE(shown, 12);
  EXPECT_EQ(gm.coinCount, 50);
  EXPECT_EQ(run.stored("coin"), 50);
  ASSERT_EQ(run.world().host().commands().size(), 1u) << "a plain button: no host command";
  EXPECT_EQ(run.world().host().commands()[0].method, "onReady");

  // The rebuilt bar still shows a picked gun's auto-fire.
  ASSERT_TRUE(run.Click("tabGun"));
  ASSERT_TRUE(run.Click(Path(kRifle, "btnAtkObj")));
  EXPECT_TRUE(AutoFireShown(run, kRifle));
}

}  // namespace
