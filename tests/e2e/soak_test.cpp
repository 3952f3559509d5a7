// A short soak: `arena --headless --dev` plays a seeded script of random touches, weapon choices,
// unlocks, auto-fire and trips to the menu for three minutes of game time (the hour is the
// README's "Soak run"). Nothing crashes, live objects and the projectile pools stay flat from
// minute to minute, no pool keeps entries of removed objects, and the coins stored at the end
// are the coins the game holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli_process.h"

namespace {

using cli_test::RunArena;
using cli_test::RunProgram;
using cli_test::TempDir;

constexpr int kSeconds = 180;

TEST(Soak, ThreeMinutesOfRandomPlayStayFlatAndKeepEveryCoin) {
  TempDir dir;
  const auto written = RunProgram((std::filesystem::path(ARENA_BINARY_DIR) / "soak_script").string(),
                                  {"5", std::to_string(kSeconds)}, dir);
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const auto script = dir.Write("soak.txt", written.out);
  const auto r = RunArena({"--headless", "--dev", "--scene", "game", "--seed", "5", "--data-dir",
                           (dir.path() / "data").string(), "--script", script.string()},
                          dir);
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  const auto s = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(s.is_discarded()) << r.out;
  EXPECT_GE(s["game_time"].get<double>(), kSeconds);

  const auto& watch = s["watch"];
  const auto objects = watch["objects_alive_max_by_minute"].get<std::vector<int>>();
  const auto pools = watch["pool_entries_max_by_minute"].get<std::vector<int>>();
  const auto dead = watch["dead_pool_entries_max_by_minute"].get<std::vector<int>>();
  ASSERT_GE(objects.size(), 3u);
  for (size_t m = 1; m < objects.size(); ++m) {
    EXPECT_LE(objects[m], objects[0] * 3 / 2) << "minute " << m << ": live objects grow " << watch.dump();
    EXPECT_LE(pools[m], std::max(pools[0], 10) * 2) << "minute " << m << ": a pool grows " << watch.dump();
  }
  // A slug gone at its hit leaves its entry until the next shot: no more than are in flight.
  EXPECT_LE(*std::max_element(dead.begin(), dead.end()), 10) << "a pool keeps removed objects " << watch.dump();
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(watch["peak_memory_kib"].get<long>(), 160 * 1024);
#endif
  ASSERT_TRUE(s["coins_in_memory"].is_number()) << s.dump();
  EXPECT_EQ(s["stored"].value("coin", -1), s["coins_in_memory"].get<int>()) << "coins won and not stored";
  std::printf("[ soak ] %s\n", watch.dump().c_str());
}

}  // namespace
