// The guns of the real play scene pay from wherever they stand on the open floor, and every
// launcher pays what its own coins per hit say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "game/arena/WeaponItem.h"
#include "game/controls/ObjectsPooler.h"
#include "game/weapons/bow.h"
#include "game/weapons/gun.h"
#include "game/weapons/prop.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::GameObject;

constexpr float kPayWithin = 2.0f;  // seconds

struct Weapon {
  int number;
  std::string name;
  int scoreAtk;
};

// The coins per hit a launcher template says it pays, or 0 for other attack objects.
int ScoreOf(const GameObject& tpl) {
  if (auto* g = tpl.GetComponent<game::gun>()) return g->scoreAtk;
  if (auto* b = tpl.GetComponent<game::bow>()) return b->scoreAtk;
  if (auto* p = tpl.GetComponent<game::prop>()) return p->scoreAtk;
  return 0;
}

// The launchers of the scene; with `gunsOnly`, those of the Gun category.
std::vector<Weapon> LaunchersOf(game::gameManage& gm, bool gunsOnly) {
  std::vector<Weapon> found;
  for (size_t i = 0; i < gm.atkObj.size(); ++i) {
    GameObject* tpl = gm.atkObj[i].get();
    auto* item = tpl ? tpl->GetComponent<game::WeaponItem>() : nullptr;
    if (!item || ScoreOf(*tpl) == 0) continue;
    if (gunsOnly && (item->Category != game::WeaponCategory::Gun || !tpl->GetComponent<game::gun>())) continue;
    found.push_back({static_cast<int>(i), tpl->name(), ScoreOf(*tpl)});
  }
  return found;
}

// Every attack object unlocked, so that any of them can be picked.
GameRun UnlockedRun(engine::Screen screen = {1280, 720}) {
  return GameRun(
      [](engine::Settings& s) {
        for (int n = 0; n < 64; ++n) s.SetInt("atkObj" + std::to_string(n), 1);
      },
      7, false, screen);
}

// One placement of one gun: what it earned within `kPayWithin` seconds, as the coin changes of
// each frame that changed the count.
struct Trial {
  std::vector<int> awards;
  float firstPayAfter = -1;
};

class GunRange {
 public:
  explicit GunRange(GameRun& run) : run_(run) {
    run_.Frames(3);
    pool_ = run_.world().FindWithTag("gameManage")->GetComponent<game::ObjectsPooler>();
    blank_ = &run_.world().CreateTemplate("blank shot");  // a kind that no weapon fires
  }

  Trial Fire(const Weapon& gun, float vx, float vy) {
    // Another kind in the standard pool removes every projectile of the last trial, in flight
    // too, and makes the weapon's own start fill the pool with fresh ones, as a first shot finds it.
    pool_->StartPool(blank_, false);
    run_.manager().btnAtkObj(gun.number);
    Trial t;
    int coins = run_.manager().coinCount;
    run_.Down(vx, vy);
    for (int frame = 1; frame <= static_cast<int>(kPayWithin * 60); ++frame) {
      run_.Frames(1);
      const int now = run_.manager().coinCount;
      if (now == coins) continue;
      if (t.awards.empty()) t.firstPayAfter = static_cast<float>(frame) / 60;
      t.awards.push_back(now - coins);
      coins = now;
    }
    run_.Up(vx, vy);
    return t;
  }

 private:
  GameRun& run_;
  game::ObjectsPooler* pool_ = nullptr;
  GameObject* blank_ = nullptr;
};

TEST(GameSceneGuns, EveryGunPaysWithinTwoSecondsFromEveryPointOfTheOpenFloor) {
  GameRun run = UnlockedRun();
  GunRange range(run);
  const std::vector<Weapon> guns = LaunchersOf(run.manager(), true);
  ASSERT_GE(guns.size(), 10u);
  for (const Weapon& gun : guns) {
    int silent = 0;
    for (float vx : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f}) {
      for (float vy : {0.75f, 0.825f, 0.9f}) {
        Trial t = range.Fire(gun, vx, vy);
        silent += t.awards.empty();
        EXPECT_FALSE(t.awards.empty()) << gun.name << " placed at " << vx << "," << vy << " paid nothing in 2 s";
      }
    }
    EXPECT_EQ(silent, 0) << gun.name;
  }
}

// A hit gives its bullet back at once and the next shot draws it again, while the launcher's
// 5 s return for the earlier flight still waits: held past that, every gun keeps paying.
TEST(GameSceneGuns, EveryHeldGunKeepsPayingAfterItsFirstBulletsAreDueBack) {
  GameRun run = UnlockedRun();
  run.Frames(3);
  const std::vector<Weapon> guns = LaunchersOf(run.manager(), true);
  ASSERT_GE(guns.size(), 10u);
  for (const Weapon& gun : guns) {
    run.manager().btnAtkObj(gun.number);
    run.Down(0.5f, 0.85f);
    run.Seconds(6);
    const int before = run.manager().coinCount;
    run.Seconds(4);
    EXPECT_GT(run.manager().coinCount, before) << gun.name << " held paid nothing from 6 s to 10 s";
    run.Up(0.5f, 0.85f);
  }
}

// A portrait screen shows the most floor before the target: every launcher pays from its near
// edge too (the flame thrower's puffs once died out short of the target there).
TEST(GameSceneGuns, EveryLauncherPaysFromTheNearFloorOfAPortraitScreen) {
  for (engine::Screen screen : {engine::Screen{720, 1280}, engine::Screen{1536, 2048}}) {
    GameRun run = UnlockedRun(screen);
    GunRange range(run);
    for (const Weapon& weapon : LaunchersOf(run.manager(), false))
      for (float vx : {0.3f, 0.5f, 0.7f}) {
        Trial t = range.Fire(weapon, vx, 0.9f);
        EXPECT_FALSE(t.awards.empty()) << weapon.name << " placed at " << vx << ",0.9 on " << screen.width << "x"
                                       << screen.height << " paid nothing in 2 s";
      }
  }
}

TEST(GameSceneGuns, EachLauncherPaysItsOwnCoinsPerHit) {
  GameRun run = UnlockedRun();
  GunRange range(run);
  const std::vector<Weapon> launchers = LaunchersOf(run.manager(), false);
  ASSERT_GT(launchers.size(), LaunchersOf(run.manager(), true).size()) << "bows and props too";
  for (const Weapon& gun : launchers) {
    Trial t = range.Fire(gun, 0.5f, 0.85f);
    EXPECT_FALSE(t.awards.empty()) << gun.name << " paid nothing in 2 s";
    // Two hits may land in one frame; every change is a whole number of hits.
    for (int award : t.awards)
      EXPECT_EQ(award % gun.scoreAtk, 0) << gun.name << " says " << gun.scoreAtk << " per hit and paid " << award;
  }
}

// What a launcher fires, by its template.
GameObject* ProjectileOf(const GameObject& tpl) {
  if (auto* g = tpl.GetComponent<game::gun>()) return g->bullet.get();
  if (auto* b = tpl.GetComponent<game::bow>()) return b->bullet.get();
  if (auto* p = tpl.GetComponent<game::prop>()) return p->bullet.get();
  return nullptr;
}

TEST(GameSceneGuns, EveryProjectileThatTouchesWhatItHitsIsSwept) {
  GameRun run;
  run.Frames(1);
  int solid = 0;
  for (const auto& a : run.manager().atkObj) {
    GameObject* shot = a ? ProjectileOf(*a) : nullptr;
    if (!shot) continue;
    auto* body = shot->GetComponent<engine::Rigidbody>();
    auto* collider = shot->GetComponent<engine::Collider>();
    ASSERT_TRUE(body && collider) << shot->name();
    if (collider->isTrigger()) continue;  // a zone: nothing solid to sweep
    ++solid;
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous) << shot->name();
  }
  EXPECT_GT(solid, 5);
}

}  // namespace
