/*
 * Instantiates the shared effect-projectile steps for VardelProjectileScript in this translation
 * unit.
 */
#include "game/weapons/VardelProjectileScript.h"

#include "game/weapons/effect_projectile_steps.h"

namespace game {

template class EffectProjectile<VardelProjectileScript>;

}  // namespace game
