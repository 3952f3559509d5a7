/*
 * Converts a step rate into the world's fixed step length once, at start; 60 gives about 0.0167 s.
 */
#include "game/weapons/PhysicsUpdateRate.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

void PhysicsUpdateRate::Start() {
  // Zero cannot be inverted and a negative rate would give a negative step, so the world's step is
  // left alone.
  if (updatesPerSecond <= 0) {
    engine::Log::Warning("PhysicsUpdateRate: ", updatesPerSecond, " updates per second ignored");
    return;
  }
  world().SetFixedDeltaTime(1.0f / static_cast<float>(updatesPerSecond));
}

}  // namespace game
