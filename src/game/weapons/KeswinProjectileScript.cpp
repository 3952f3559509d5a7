/*
 * Supplies the position-based impact direction and instantiates the shared effect-projectile steps
 * that go with it.
 */
#include "game/weapons/KeswinProjectileScript.h"

#include "game/weapons/effect_projectile_steps.h"

namespace game {

engine::Vec3 KeswinProjectileScript::ImpactDirection() const {
  const engine::Vec3 p = transform().position();
  const float length = p.Length();
  // Position (3, 0, 4) has length 5 and gives (0.6, 0, 0.8); the threshold avoids dividing by
  // zero.
  return length > 1e-5f ? p * (1.0f / length) : engine::Vec3::Zero();
}

template class EffectProjectile<KeswinProjectileScript>;

}  // namespace game
