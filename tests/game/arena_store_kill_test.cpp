// A player action that changes several stored keys lands whole or not at all, even when the
// game is killed at any disk sync on the way: a child process does the action and kills
// itself at its first sync, then at its second, and so on; after each kill the store opens,
// passes SQLite's integrity check, and the price paid implies the weapon delivered.
//
// Then the same for a whole session of play: a separate child program (store_crash_child)
// plays the real scenes, saving coins, buying and selecting, and reports every state the game
// holds and every write acknowledged by Flush. It is killed with SIGKILL at random moments and,
// through a preloaded library, at each of its fsync/fdatasync calls in turn; each time the store
// must open, pass the integrity check, hold one of the states the game made (purchases whole)
// and lose nothing acknowledged.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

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

// --- a whole session in a separate program ---

extern "C" char** environ;

using StoreState = std::map<std::string, std::string>;  // key -> "123" or "t:text"

// What the child reported: the states it held after each action (state 0 is the seeded store)
// and the last one a Flush acknowledged.
struct ChildReport {
  StoreState prices;  // ownership key -> price
  std::vector<StoreState> states;
  size_t acknowledged = 0;
  bool killed = false;
  int status = 0;
};

StoreState ParseState(const std::string& fields) {
  StoreState state;
  std::istringstream in(fields);
  std::string field;
  while (std::getline(in, field, ';'))
    if (size_t eq = field.find('='); eq != std::string::npos) state[field.substr(0, eq)] = field.substr(eq + 1);
  return state;
}

// Only complete lines count: a kill may cut the last one.
void ReadReport(const std::string& output, ChildReport& report) {
  size_t start = 0;
  for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = output.substr(start, end - start);
    std::istringstream in(line);
    std::string word;
    size_t n = 0;
    in >> word >> n;
    if (word == "prices") {
      report.prices = ParseState(line.substr(line.find(' ') + 1));
    } else if (word == "state" && n == report.states.size()) {
      std::string fields;
      in >> fields;
      report.states.push_back(ParseState(fields));
    } else if (word == "ack" && n < report.states.size()) {
      report.acknowledged = n;
    } else {
      ADD_FAILURE() << "unexpected line from the child: " << line;
    }
  }
}

struct ChildRun {
  std::filesystem::path store;
  unsigned seed = 1;
  int actions = 12;
  uint64_t killAtSync = 0;                        // 0: no kill at a sync
  std::optional<std::chrono::microseconds> killAfter;  // a kill at this moment
  std::filesystem::path syncCountFile;            // the preload writes the syncs made here
};

// Starts the child with the sync-counting library preloaded, reads its report and waits for it.
ChildReport RunChild(const ChildRun& run, const StoreState& seeded) {
  const std::string dir = ARENA_BINARY_DIR;
  const std::string program = dir + "/store_crash_child";
  std::vector<std::string> args = {program, run.store.string(), std::to_string(run.seed), std::to_string(run.actions)};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("ASAN_OPTIONS=") && !std::string_view(*e).starts_with("LD_PRELOAD="))
      env.emplace_back(*e);
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The preloaded library comes before the sanitizer's runtime in a sanitized child.
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
  env.push_back("LD_PRELOAD=" + dir + "/libsync_kill_preload.so");
  if (run.killAtSync) env.push_back("ARENA_KILL_AT_SYNC=" + std::to_string(run.killAtSync));
  if (!run.syncCountFile.empty()) env.push_back("ARENA_SYNC_COUNT_FILE=" + run.syncCountFile.string());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  ChildReport report;
  report.states.push_back(seeded);
  if (spawned != 0) {
    close(out[0]);
    ADD_FAILURE() << "cannot start " << program;
    return report;
  }

  using Clock = std::chrono::steady_clock;
  const auto killAt = run.killAfter ? Clock::now() + *run.killAfter : Clock::time_point::max();
  const auto giveUp = Clock::now() + std::chrono::seconds(120);
  std::string output;
  bool sent = false;
  for (;;) {
    const auto now = Clock::now();
    if (!sent && now >= killAt) {
      kill(child, SIGKILL);
      sent = true;
    }
    if (now >= giveUp) {
      kill(child, SIGKILL);
      ADD_FAILURE() << "the child did not end";
      break;
    }
    const auto until = sent ? giveUp : std::min(killAt, giveUp);
    const int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) + 1;
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, wait) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  waitpid(child, &report.status, 0);
  report.killed = WIFSIGNALED(report.status) && WTERMSIG(report.status) == SIGKILL;
  if (!report.killed) {
    EXPECT_TRUE(WIFEXITED(report.status) && WEXITSTATUS(report.status) == 0) << "child status " << report.status;
  }
  ReadReport(output, report);
  return report;
}

// Coins, ownership of items, parts and weapons, and selections: what a purchase changes together.
bool IsProgressKey(const std::string& key) {
  static const std::regex progress(R"(coin|S_\d+|\d+_\d+|parts\d+|atkObj\d+)");
  return std::regex_match(key, progress);
}

StoreState Progress(const StoreState& s) {
  StoreState out;
  for (const auto& [k, v] : s)
    if (IsProgressKey(k)) out[k] = v;
  return out;
}

std::optional<std::string> ValueOf(const StoreState& s, const std::string& key) {
  auto it = s.find(key);
  return it == s.end() ? std::nullopt : std::optional(it->second);
}

int IntOf(const StoreState& s, const std::string& key) {
  auto v = ValueOf(s, key);
  return v ? std::stoi(*v) : 0;
}

// The progress written by the action the child was in when it was killed (its state line never
// came out): none; a coin save (coins only grow outside purchases); a purchase (one item or
// part more owned, exactly its price paid, its kind's selection perhaps set to it); or the
// selection of an owned item.
bool IsOneGameWrite(const StoreState& before, const StoreState& disk, const StoreState& prices) {
  const StoreState a = Progress(before), b = Progress(disk);
  std::set<std::string> changed;
  for (const auto* s : {&a, &b})
    for (const auto& kv : *s)
      if (ValueOf(a, kv.first) != ValueOf(b, kv.first)) changed.insert(kv.first);
  std::optional<std::string> bought;
  for (const std::string& k : changed) {
    if (k == "coin" || k.starts_with("S_")) continue;
    if (bought || ValueOf(b, k) != "1" || IntOf(a, k) != 0 || !prices.contains(k)) return false;
    bought = k;
  }
  for (const std::string& k : changed) {
    if (!k.starts_with("S_")) continue;
    const std::string item = k.substr(2) + "_" + ValueOf(b, k).value_or("");
    if (IntOf(b, item) != 1 || (bought && *bought != item)) return false;
  }
  const int paid = IntOf(a, "coin") - IntOf(b, "coin");
  if (bought) return paid == IntOf(prices, *bought);
  return paid <= 0;
}

// The store after a kill may hold an acknowledged state, or one on the way between two states
// after it: each key as before or after the action, the progress keys all before or all after;
// or one write of the action the child was in.
bool HoldsACommittedState(const StoreState& disk, const ChildReport& r) {
  if (disk == r.states[r.acknowledged]) return true;
  for (size_t j = r.acknowledged + 1; j <= r.states.size(); ++j) {
    const StoreState& before = r.states[j - 1];
    const StoreState* after = j < r.states.size() ? &r.states[j] : nullptr;
    const StoreState progress = Progress(disk);
    if (after == nullptr) {
      if (IsOneGameWrite(before, disk, r.prices)) return true;
      continue;
    }
    if (progress != Progress(before) && progress != Progress(*after)) continue;
    std::set<std::string> keys;
    for (const auto* s : {&disk, &before, after})
      for (const auto& kv : *s) keys.insert(kv.first);
    bool each = true;
    for (const std::string& k : keys) {
      const auto v = ValueOf(disk, k);
      each = each && (v == ValueOf(before, k) || v == ValueOf(*after, k));
    }
    if (each) return true;
  }
  return false;
}

std::string Describe(const StoreState& s) {
  std::string out;
  for (const auto& [k, v] : s) out += k + "=" + v + " ";
  return out;
}

// What the game finds on the disk when it starts again, read through the game's own store.
StoreState Reopen(const std::filesystem::path& store, std::string& integrity) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(store.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  integrity = IntegrityCheck(db);
  sqlite3_close(db);
  StoreState state;
  engine::Settings settings(store.string());
  EXPECT_EQ(settings.status(), engine::StoreStatus::Saving) << store;
  for (const auto& e : settings.All()) state[e.key] = e.isText ? "t:" + e.textValue : std::to_string(e.intValue);
  return state;
}

// A store with some progress, as a second session of play finds it.
StoreState SeedStore(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Settings seed((dir / "settings.db").string());
  seed.Batch().SetInt("coin", 900).SetInt("MenuStarts", 1).SetInt("parts1", 1).Commit();
  seed.Flush();
  return {{"coin", "900"}, {"MenuStarts", "1"}, {"parts1", "1"}};
}

struct SessionKill : ::testing::Test {
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("arena-session-kill-" + std::to_string(::getpid()));
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Runs the children `runs` (a few at once), then checks each one's store.
  int RunAndCheck(std::vector<ChildRun> runs, const char* how) {
    std::vector<StoreState> seeded;
    for (size_t i = 0; i < runs.size(); ++i) {
      const auto dir = root / (std::string(how) + std::to_string(i));
      seeded.push_back(SeedStore(dir));
      runs[i].store = dir / "settings.db";
    }
    int kills = 0;
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < runs.size(); first += kAtOnce) {
      std::vector<std::future<ChildReport>> batch;
      for (size_t i = first; i < std::min(runs.size(), first + kAtOnce); ++i)
        batch.push_back(std::async(std::launch::async, [&, i] { return RunChild(runs[i], seeded[i]); }));
      for (size_t i = first; i < std::min(runs.size(), first + kAtOnce); ++i) {
        const ChildReport report = batch[i - first].get();
        kills += report.killed;
        std::string integrity;
        const StoreState disk = Reopen(runs[i].store, integrity);
        EXPECT_EQ(integrity, "ok") << how << " " << i;
        EXPECT_TRUE(HoldsACommittedState(disk, report))
            << how << " run " << i << (report.killed ? " (killed)" : " (finished)") << ": the store holds "
            << Describe(disk) << "\nlast acknowledged (state " << report.acknowledged << "): "
            << Describe(report.states[report.acknowledged]) << "\nlast reported: " << Describe(report.states.back());
        if (!report.killed) {
          EXPECT_EQ(disk, report.states.back()) << how << " " << i << ": a finished run flushed all";
        }
      }
    }
    return kills;
  }
};

constexpr int kSessionActions = 40;

TEST_F(SessionKill, KilledAtEveryDiskSyncInTurnTheStoreHoldsACommittedStateAndLosesNoAcknowledgedOne) {
  // One whole run counts the syncs a session makes; then a child is killed at each of them.
  ChildRun counting;
  counting.seed = 11;
  counting.actions = kSessionActions;
  counting.syncCountFile = root / "syncs.txt";
  std::filesystem::create_directories(root);
  EXPECT_EQ(RunAndCheck({counting}, "count"), 0);
  uint64_t syncs = 0;
  std::ifstream(counting.syncCountFile) >> syncs;
  ASSERT_GE(syncs, 5u) << "the session made too few disk syncs to be a test";
  std::vector<ChildRun> runs;
  for (uint64_t n = 1; n <= syncs; ++n) {
    ChildRun r = counting;
    r.syncCountFile.clear();
    r.killAtSync = n;
    runs.push_back(r);
  }
  const int kills = RunAndCheck(runs, "sync");
  // Queued batches merge differently from run to run (more under load): the last syncs of the
  // counting run may not come every time.
  EXPECT_GE(kills, static_cast<int>(syncs) / 2);
  if (!HasFailure())
    std::printf("[ store ] %d of %llu kills at a disk sync survived with nothing lost\n", kills,
                static_cast<unsigned long long>(syncs));
}

TEST_F(SessionKill, KilledAtRandomMomentsTheStoreHoldsACommittedStateAndLosesNoAcknowledgedOne) {
  // How long a whole session takes here sets the range of the random moments.
  ChildRun timing;
  timing.seed = 21;
  timing.actions = kSessionActions;
  const auto start = std::chrono::steady_clock::now();
  std::filesystem::create_directories(root);
  EXPECT_EQ(RunAndCheck({timing}, "time"), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::mt19937 random(2024);
  // A busy machine can make the timing run slower than the later ones, which then finish before
  // their moment: such a round counts its kills and the next draws its moments from half the range.
  int kills = 0;
  for (int round = 0; round < 3 && kills < 12 && !HasFailure(); ++round) {
    std::vector<ChildRun> runs;
    const long long range = whole.count() >> round;
    for (unsigned n = 0; n < 24; ++n) {
      ChildRun r = timing;
      r.seed = 100 + 24 * round + n;
      r.killAfter = std::chrono::microseconds(std::uniform_int_distribution<long long>(0, range)(random));
      runs.push_back(r);
    }
    kills += RunAndCheck(runs, ("random" + std::to_string(round) + "-").c_str());  // a folder of its own a round
  }
  EXPECT_GE(kills, 12);
  if (!HasFailure()) std::printf("[ store ] %d random kills survived with nothing lost\n", kills);
}

}  // namespace
