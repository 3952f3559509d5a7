// The play scene through the `arena` program, as a person or a tool drives it from a script.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "engine/core/settings.h"
#include "game/weapons/knife.h"
#include "game_harness.h"

namespace {

using cli_test::ProcessResult;
using cli_test::RunArena;
using cli_test::TempDir;

nlohmann::json Summary(const ProcessResult& r) {
  auto parsed = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << "stdout is not one JSON object:\n" << r.out << "\nstderr:\n" << r.err;
  return parsed;
}

TEST(GameCli, HoldingABowOnTheFloorEarnsCoinsThatAreStored) {
  TempDir dir;
  auto script = dir.Write("play.txt", "down 0.5 0.85\nwait 3\nup 0.5 0.85\nwait 6\nquit\n");
  auto r = RunArena({"--headless", "--scene", "game", "--data-dir", (dir.path() / "data").string(), "--script",
                     script.string()},
                    dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  ASSERT_TRUE(s["coins_in_memory"].is_number()) << s.dump();
  const int coins = s["coins_in_memory"].get<int>();
  EXPECT_GT(coins, 0);
  EXPECT_EQ(coins % 10, 0);
  ASSERT_TRUE(s["stored"].contains("coin")) << s.dump();
  EXPECT_EQ(s["stored"]["coin"].get<int>(), coins) << "the timed save caught up during the last 6 s";
}

TEST(GameCli, AutoFireFromTheWeaponBarSendsItsAdvertCommand) {
  TempDir dir;
  auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  {
    engine::Settings earlier((data / "settings.db").string());  // an earlier run unlocked the pistol
    earlier.SetInt("atkObj1", 1);
  }
  auto script = dir.Write("auto.txt", "click btnShowWeapons\nclick tabGun\nclick weapon 1/btnAutoFire\nwait 3\nquit\n");
  auto r = RunArena({"--headless", "--scene", "game", "--data-dir", data.string(), "--script", script.string()}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  // The desktop host answers the advert command with an advert, which the panel shows and reports.
  EXPECT_EQ(s["host_commands"], (nlohmann::json::array({{{"method", "onReady"}, {"text", ""}},
                                                        {{"method", "TestADShowNative"}, {"text", "108"}},
                                                        {{"method", "reportAdShow"}, {"text", "desktop-1"}}})));
  EXPECT_GT(s["coins_in_memory"].get<int>(), 0) << "the pistol on its auto-fire point hits the target";
}

// The number of attack objects of the scene.
int AttackObjectCount() {
  e2e::GameRun run;
  return static_cast<int>(run.manager().atkObj.size());
}

// The number of the knife attack object, from the scene itself.
int KnifeNumber() {
  e2e::GameRun run;
  const auto& atk = run.manager().atkObj;
  for (size_t i = 0; i < atk.size(); ++i)
    if (atk[i] && atk[i]->GetComponent<game::knife>()) return static_cast<int>(i);
  return -1;
}

TEST(GameCli, AKnifeAndATankPickedFromTheWeaponBarEarnCoins) {
  const int knife = KnifeNumber();
  ASSERT_GE(knife, 0);
  TempDir dir;
  auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  {
    engine::Settings earlier((data / "settings.db").string());  // both were unlocked in an earlier run
    earlier.SetInt("atkObj" + std::to_string(knife), 1);
    earlier.SetInt("atkObj5", 1);
  }
  // A press while the selector is open only closes it; the next one places.
  const std::string k = std::to_string(knife);
  auto script = dir.Write("knife-tank.txt", "click btnShowWeapons\nclick tabWeapon\nclick weapon " + k +
                                                "/btnAtkObj\ntap 0.5 0.85\ndown 0.5 0.85\nwait 0.3\nup 0.5 0.85\nwait 1\n"
                                                "click btnShowWeapons\nclick tabSpecial\nclick weapon 5/btnAtkObj\n"
                                                "tap 0.5 0.85\ndown 0.45 0.85\nup 0.45 0.85\nwait 12\nquit\n");
  auto r = RunArena({"--headless", "--scene", "game", "--data-dir", data.string(), "--script", script.string()}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  ASSERT_TRUE(s["coins_in_memory"].is_number()) << s.dump();
  EXPECT_GT(s["coins_in_memory"].get<int>(), 0);
}

// The free unlock of every weapon is a developer's button: there with --dev, absent without.
TEST(GameCli, OnlyADevRunHasTheFreeUnlockButton) {
  struct Case {
    bool dev;
    int exitCode;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.dev ? "--dev" : "no --dev");
    TempDir dir;
    auto script = dir.Write("unlock.txt", "click BuyAllItems\nwait 0.5\nquit\n");
    std::vector<std::string> args{"--headless", "--scene", "game", "--data-dir", (dir.path() / "data").string(),
                                  "--script", script.string()};
    if (c.dev) args.push_back("--dev");
    auto r = RunArena(args, dir);
    ASSERT_EQ(r.exitCode, c.exitCode) << r.err;
    auto s = Summary(r);
    if (c.dev) {
      const int count = AttackObjectCount();
      ASSERT_GT(count, 20);
      for (int n = 0; n < count; ++n) EXPECT_EQ(s["stored"].value("atkObj" + std::to_string(n), 0), 1) << n;
      EXPECT_EQ(s["coins_in_memory"], 0) << "for free";
      EXPECT_EQ(s["host_commands"], (nlohmann::json::array({{{"method", "onReady"}, {"text", ""}}})));
    } else {
      EXPECT_NE(r.err.find("BuyAllItems"), std::string::npos) << r.err;
      EXPECT_FALSE(s["stored"].contains("atkObj1")) << s["stored"].dump();
    }
  }
}

}  // namespace
