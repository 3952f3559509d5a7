// The stored settings under the timed coin save: how many writes reach the disk per second, how
// many disk syncs each costs, the longest time a frame waits inside one save call, and the same
// while another program holds the file's write lock.
// Usage: arena-bench store [DIR] (default ./arena-bench-store; use a real disk, not a memory
// file system, or the syncs cost nothing).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "app/bench/bench.h"
#include "engine/core/settings.h"
#include "engine/core/sync_probe.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWrites = 300;

// The longest save call while another program holds the file's write lock.
double LongestLockedSaveMs(engine::Settings& store, const std::filesystem::path& file) {
  sqlite3* other = nullptr;
  sqlite3_open(file.string().c_str(), &other);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  double longest = 0;
  for (int i = 0; i < 5; ++i) {
    const auto call = Clock::now();
    store.SetInt("coin", -i);
    longest = std::max(longest, bench::Seconds(call) * 1000.0);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  return longest;
}

int StoreBench(const bench::Args& args) {
  engine::sync_probe::Install();
  const std::filesystem::path dir = args.empty() ? std::filesystem::current_path() / "arena-bench-store" : std::filesystem::path(args[0]);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  double longestStallMs = 0;
  double seconds = 0;
  uint64_t syncs = 0;
  double lockedStallMs = 0;
  {
    engine::Settings store((dir / "settings.db").string());
    store.SetInt("coin", 0);
    store.Flush();
    const uint64_t syncsBefore = engine::sync_probe::Syncs();
    const auto start = Clock::now();
    for (int i = 1; i <= kWrites; ++i) {
      const auto call = Clock::now();
      store.SetInt("coin", i);  // what the timed save does inside a physics step
      longestStallMs = std::max(longestStallMs, bench::Seconds(call) * 1000.0);
    }
    store.Flush();  // every write on the disk
    seconds = bench::Seconds(start);
    syncs = engine::sync_probe::Syncs() - syncsBefore;
    lockedStallMs = LongestLockedSaveMs(store, dir / "settings.db");
  }
  std::filesystem::remove_all(dir, ec);
  std::printf("store writes=%d writes_per_s=%.0f syncs_per_write=%.2f longest_save_stall_ms=%.3f "
              "longest_locked_save_stall_ms=%.3f\n",
              kWrites, kWrites / seconds, double(syncs) / kWrites, longestStallMs, lockedStallMs);
  return 0;
}

bench::Registrar reg("store", StoreBench);

}  // namespace
