/*
 * Keeps per-minute maxima of the live object count and the projectile pool sizes. Install adds the
 * system to a world and hooks its Summary into SummaryFields; Render then takes a sample about
 * once per second of game time, and Sample folds it into the entry of the current minute.
 */
#include "content/run_watch.h"

#include <sys/resource.h>

#include <algorithm>

#include "content/registry.h"
#include "game/controls/ObjectsPooler.h"

namespace content {
namespace {

struct PoolCount {
  size_t entries = 0;
  size_t dead = 0;  // entries whose object is gone
};

// Dead entries are counted in entries as well, so dead is a share of entries and not an addition
// to it.
void CountList(const game::ObjectsPooler::PoolList& list, PoolCount& count) {
  count.entries += list.size();
  for (const auto& entry : list) count.dead += entry ? 0 : 1;
}

PoolCount CountPools(engine::World& world) {
  PoolCount count;
  for (game::ObjectsPooler* pooler : world.FindObjectsOfType<game::ObjectsPooler>(true)) {
    CountList(pooler->ProjectilePool, count);
    for (const auto& list : pooler->AutoFireProjectilePools)
      if (list) CountList(*list, count);
  }
  return count;
}

long PeakMemoryKiB() {
  // Zeroed first, so a failed call reports 0.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace

RunWatch& RunWatch::Install(engine::World& world) {
  // A second call stops here; otherwise it would add another "watch" field.
  if (auto* watch = world.GetSystem<RunWatch>()) return *watch;
  RunWatch& watch = world.AddSystem<RunWatch>();
  SummaryFields::Of(world).Add("watch", [](engine::World& w) -> nlohmann::json {
    // Looked up on each call, so the field holds no pointer to the system; null means no value.
    auto* found = w.GetSystem<RunWatch>();
    return found ? found->Summary() : nlohmann::json();
  });
  return watch;
}

void RunWatch::Render(engine::World& world) {
  if (world.timeAsDouble() < nextSample_) return;
  // Counted from now, so a long jump in time gives one sample, not a burst.
  nextSample_ = world.timeAsDouble() + 1.0;
  Sample(world);
}

void RunWatch::Sample(engine::World& world) {
  const auto minute = static_cast<size_t>(world.timeAsDouble() / 60.0);
  // At 125 s the index is 2 and the list grows to three; minutes without a sample stay at zero.
  if (minutes_.size() <= minute) minutes_.resize(minute + 1);
  Minute& m = minutes_[minute];
  const PoolCount pools = CountPools(world);
  m.objectsMax = std::max(m.objectsMax, world.liveObjectCount());
  m.poolEntriesMax = std::max(m.poolEntriesMax, pools.entries);
  m.deadPoolEntriesMax = std::max(m.deadPoolEntriesMax, pools.dead);
}

nlohmann::json RunWatch::Summary() const {
  nlohmann::json objects = nlohmann::json::array(), pools = nlohmann::json::array(), dead = nlohmann::json::array();
  for (const Minute& m : minutes_) {
    objects.push_back(m.objectsMax);
    pools.push_back(m.poolEntriesMax);
    dead.push_back(m.deadPoolEntriesMax);
  }
  return {{"objects_alive_max_by_minute", objects},
          {"pool_entries_max_by_minute", pools},
          {"dead_pool_entries_max_by_minute", dead},
          {"peak_memory_kib", PeakMemoryKiB()}};
}

}  // namespace content
