/*
 * Turns the object a little each frame, scaled by the frame time so that the spin keeps its speed
 * at any frame rate.
 */
#include "game/fx_motion/AnimationUtil.h"

#include "engine/core/world.h"

namespace game {

void AnimationUtil::Update() {
  if (!RotationOverLifeTime || !RotateZAxis) return;
  transform().Rotate(engine::Vec3::Forward(), RotationSpeed * world().deltaTime(), engine::Space::Self);
}

}  // namespace game
