#pragma once
// A straight (normalised linear) blend of two rotations along the shorter way round: cheaper
// than a spherical one and what a "turn a fraction towards" step of a mover needs.
#include "engine/core/math.h"

namespace game {

inline engine::Quat BlendRotation(engine::Quat from, engine::Quat to, float t) {
  const float sign = engine::Dot(from, to) < 0 ? -1.0f : 1.0f;
  const float u = 1 - t, v = t * sign;
  return engine::Quat{from.x * u + to.x * v, from.y * u + to.y * v, from.z * u + to.z * v, from.w * u + to.w * v}
      .Normalized();
}

}  // namespace game
