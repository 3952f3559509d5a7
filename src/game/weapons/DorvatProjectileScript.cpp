/*
 * Instantiates the shared effect-projectile steps for DorvatProjectileScript in this translation
 * unit.
 */
#include "game/weapons/DorvatProjectileScript.h"

#include "game/weapons/effect_projectile_steps.h"

namespace game {

template class EffectProjectile<DorvatProjectileScript>;

}  // namespace game
