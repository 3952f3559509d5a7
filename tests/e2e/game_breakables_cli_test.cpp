// The breakable props, the breaker gun and the effect guns through the `arena` program: each is
// picked in the weapon bar by a script, placed on the floor and held, and the run earns coins.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "engine/core/settings.h"
#include "game/arena/WeaponItem.h"
#include "game_harness.h"

namespace {

using cli_test::RunArena;
using cli_test::TempDir;

struct WeaponBarPlace {
  int index = -1;
  std::string tab;
  int page = 0;
};

// Where the attack object of that name stands in the weapon bar of the real scene.
WeaponBarPlace Locate(const std::string& name) {
  static constexpr const char* kTabs[] = {"tabWeapon", "tabGun", "tabItem", "tabSpecial"};
  e2e::GameRun run;
  run.Frames(1);
  auto& gm = run.manager();
  WeaponBarPlace out;
  for (size_t i = 0; i < gm.atkObj.size(); ++i) {
    if (!gm.atkObj[i] || gm.atkObj[i]->name() != name) continue;
    out.index = static_cast<int>(i);
    const auto category = static_cast<size_t>(gm.atkObj[i]->GetComponent<game::WeaponItem>()->Category);
    out.tab = kTabs[category];
    engine::Transform* button = gm.WeaponCategories[category]->transform().Find("weapon " + std::to_string(i));
    out.page = button ? button->GetSiblingIndex() / 12 : 0;
  }
  return out;
}

TEST(GameBreakablesCli, EachPropBreakerAndEffectGunPickedInTheWeaponBarAndHeldEarnsCoins) {
  for (const char* name : {"melon cannon", "bottle thrower", "crate launcher", "breaker", "frost caster", "comet gun", "venom gun"}) {
    SCOPED_TRACE(name);
    const WeaponBarPlace place = Locate(name);
    ASSERT_GE(place.index, 0);
    TempDir dir;
    auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    {
      engine::Settings earlier((data / "settings.db").string());  // bought in an earlier run
      earlier.SetInt("atkObj" + std::to_string(place.index), 1);
    }
    std::string script = "wait 0.2\nclick btnShowWeapons\nclick " + place.tab + "\n";
    for (int p = 0; p < place.page; ++p) script += "click NextButton\n";
    script += "click weapon " + std::to_string(place.index) + "/btnAtkObj\n";
    script += "tap 0.5 0.85\nwait 0.1\ndown 0.5 0.85\nwait 3\nup 0.5 0.85\nwait 1\nquit\n";
    auto r = RunArena({"--headless", "--scene", "game", "--data-dir", data.string(), "--script", dir.Write("play.txt", script).string()},
                      dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(s.is_discarded()) << r.out;
    ASSERT_TRUE(s["coins_in_memory"].is_number()) << s.dump();
    EXPECT_GT(s["coins_in_memory"].get<int>(), 0) << script;
  }
}

}  // namespace
