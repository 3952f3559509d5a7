#pragma once
// What a long run leaves behind, sampled once per second of game time and reported in the run
// summary ("watch"): live objects, entries of the projectile pools (dead ones included), and the
// process's peak memory. Long scripted runs read it to show that nothing grows without end.
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace content {

class RunWatch : public engine::System {
 public:
  // Installs the watch and its summary field (once per world).
  static RunWatch& Install(engine::World& world);

  void Render(engine::World& world) override;
  nlohmann::json Summary() const;

 private:
  struct Minute {
    size_t objectsMax = 0;
    size_t poolEntriesMax = 0;
    size_t deadPoolEntriesMax = 0;
  };
  void Sample(engine::World& world);

  double nextSample_ = 0;
  std::vector<Minute> minutes_;  // by minute of game time
};

}  // namespace content
