#pragma once
// One point of a trail: where it is now (the turbulence moves it every frame) and when it was
// dropped.
#include "engine/core/math.h"

namespace game {

struct Point {
  engine::Vec3 Position;
  float _timeCreated = 0;

  Point() = default;
  // A point at `position`, stamped with the game clock `now`.
  Point(engine::Vec3 position, float now) : Position(position), _timeCreated(now) {}
  float TimeAlive(float now) const { return now - _timeCreated; }
};

}  // namespace game
