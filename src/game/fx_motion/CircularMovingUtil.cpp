/*
 * Adds a step to the object's position each frame, its direction taken from the world clock and
 * its length from a running sum of frame times.
 */
#include "game/fx_motion/CircularMovingUtil.h"

#include <cmath>

#include "engine/core/world.h"

namespace game {

void CircularMovingUtil::Update() {
  engine::World& w = world();
  const double phase = w.timeAsDouble() * static_cast<double>(Freq);
  const double step = static_cast<double>(_unit) * static_cast<double>(Omega);
  engine::Transform& t = transform();
  engine::Vec3 p = t.position();
  p.x += static_cast<float>(std::sin(phase) * step);
  p.z += static_cast<float>(std::cos(phase) * step);
  t.SetPosition(p);
  // Grown after the move, so a _unit of 0 makes the first step zero.
  _unit += w.deltaTime();
}

}  // namespace game
