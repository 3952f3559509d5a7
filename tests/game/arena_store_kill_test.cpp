// A player action that changes several stored keys lands whole or not at all, even when the
// game is killed at any disk sync on the way: a child process does the action and kills
// itself at its first sync, then at its second, and so on; after each kill the store opens,
// passes SQLite's integrity check, and the price paid implies the weapon delivered.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/settings.h"
#include "engine/core/sync_probe.h"
#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;
using game::WeaponCategory;

constexpr int kStartCoins = 1000;
constexpr int kPrice = 300;
constexpr int kWonBeforeBuyingAll = 40;

// The stored value of `key`, read the way another program would; nullopt when absent.
std::optional<long long> StoredInt(sqlite3* db, const char* key) {
  sqlite3_stmt* st = nullptr;
  std::optional<long long> out;
  sqlite3_prepare_v2(db, "SELECT int_value FROM settings WHERE key = ?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
  if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return out;
}

std::string IntegrityCheck(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  std::string out = "<no answer>";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

struct StoreAfterKill {
  std::string integrity;
  std::optional<long long> coin;
  std::optional<long long> atk[3];
};

StoreAfterKill Inspect(const std::filesystem::path& path) {
  StoreAfterKill out;
  sqlite3* db = nullptr;
  sqlite3_open(path.string().c_str(), &db);
  out.integrity = IntegrityCheck(db);
  out.coin = StoredInt(db, "coin");
  for (int n = 0; n < 3; ++n) out.atk[n] = StoredInt(db, ("atkObj" + std::to_string(n)).c_str());
  sqlite3_close(db);
  return out;
}

// Three locked weapons of price kPrice on a store holding kStartCoins; the action runs after the
// first frames (start-up and the first timed save), then the writes are flushed and the game ends.
void PlayAndKillAt(const std::filesystem::path& path, uint64_t killAt, const std::function<void(ArenaScene&)>& action) {
  engine::sync_probe::Install();
  engine::sync_probe::KillAtSync(killAt);
  {
    ArenaScene s;
    s.world.SetSettings(std::make_unique<engine::Settings>(path.string()));
    for (int i = 0; i < 3; ++i) s.AddAttackObject(WeaponCategory::Weapon, kPrice);
    s.manager->ShowWeaponsSelector(s.showSelector);
    s.manager->ShowList(s.lists[0]);
    s.Frames(3);
    action(s);
    s.world.settings().Flush();
  }
  _exit(0);
}

struct KillRun {
  int kills = 0;
  bool finished = false;
};

// Runs the action in a child killed at sync 1, 2, ... until a child finishes unkilled; `check`
// sees the store after each run.
KillRun KillAtEverySync(const std::filesystem::path& dir, const std::function<void(ArenaScene&)>& action,
                        const std::function<void(const StoreAfterKill&, uint64_t)>& check) {
  KillRun run;
  const auto path = dir / "settings.db";
  for (uint64_t n = 1; n <= 64 && !run.finished; ++n) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
      engine::Settings seed(path.string());
      seed.SetInt("coin", kStartCoins);
    }
    const pid_t child = fork();
    if (child == 0) PlayAndKillAt(path, n, action);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++run.kills;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "sync " << n << ": status " << status;
      run.finished = true;
    }
    std::filesystem::remove(dir / "settings.db.lock");
    check(Inspect(path), n);
  }
  return run;
}

struct StoreKill : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("arena-kill-" + std::to_string(::getpid()));
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TEST_F(StoreKill, AnUnlockKilledAtAnyDiskSyncIsPaidOnlyWithTheWeaponDelivered) {
  int delivered = 0;
  const KillRun run = KillAtEverySync(
      dir, [](ArenaScene& s) { s.Press(2, "btnUnlock"); },
      [&](const StoreAfterKill& store, uint64_t n) {
        EXPECT_EQ(store.integrity, "ok") << "killed at sync " << n;
        const bool paid = store.coin == kStartCoins - kPrice;
        const bool weapon = store.atk[2] == 1;
        EXPECT_TRUE(paid ? weapon : store.coin == kStartCoins && !weapon)
            << "killed at sync " << n << ": coin " << store.coin.value_or(-1) << ", atkObj2 "
            << store.atk[2].value_or(-1);
        delivered += weapon;
      });
  EXPECT_TRUE(run.finished);
  EXPECT_GE(run.kills, 2);  // the first timed save and the unlock at least
  EXPECT_GE(delivered, 1);
}

TEST_F(StoreKill, BuyingEveryWeaponKilledAtAnyDiskSyncUnlocksAllOrNone) {
  const KillRun run = KillAtEverySync(
      dir,
      [](ArenaScene& s) {
        s.manager->coinAdd(kWonBeforeBuyingAll);
        s.manager->BuyAllItems();
      },
      [&](const StoreAfterKill& store, uint64_t n) {
        EXPECT_EQ(store.integrity, "ok") << "killed at sync " << n;
        int unlocked = 0;
        for (const auto& a : store.atk) unlocked += a == 1;
        const bool bought = unlocked == 3;
        EXPECT_TRUE(bought ? store.coin == kStartCoins + kWonBeforeBuyingAll
                           : unlocked == 0 && store.coin == kStartCoins)
            << "killed at sync " << n << ": " << unlocked << " unlocked, coin " << store.coin.value_or(-1);
      });
  EXPECT_TRUE(run.finished);
  EXPECT_GE(run.kills, 2);
}

}  // namespace
