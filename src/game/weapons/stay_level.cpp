/*
 * Rebuilds a child's world position and rotation late in each frame from the parent's position,
 * scale and heading.
 */
#include "game/weapons/stay_level.h"

#include <cmath>

#include "engine/core/transform.h"

namespace game {

void StayLevel::Start() {
  offset_ = transform().localPosition();
  started_ = true;
}

void StayLevel::LateUpdate() {
  engine::Transform* parent = transform().parent();
  if (!started_ || !parent) return;
  engine::Vec3 f = parent->forward();
  // A parent facing straight up or down has no heading and counts as 0; forward (1, 0, 0) gives 90
  // degrees.
  float heading = std::abs(f.x) + std::abs(f.z) > 1e-5f ? std::atan2(f.x, f.z) / engine::kDeg2Rad : 0.0f;
  engine::Quat level = engine::Quat::Euler(0, heading, 0);
  engine::Vec3 s = parent->lossyScale();
  transform().SetPositionAndRotation(parent->position() + level * engine::Vec3{offset_.x * s.x, offset_.y * s.y, offset_.z * s.z},
                                     level);
}

}  // namespace game
