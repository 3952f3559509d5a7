#pragma once
// Effect projectile whose impact faces `impactNormal`; its particle body fades for 3 s after the
// contact, and every other "Trail" effect of the bullet is left behind.
#include "game/weapons/effect_projectile.h"

namespace game {

class DorvatProjectileScript : public EffectProjectile<DorvatProjectileScript> {
 public:
  engine::Vec3 impactNormal{};  // the impact effect's up axis is turned onto it; nothing sets it

  static constexpr float kParticleBodyDelay = 3;
  static constexpr bool kSweepsTrails = true;
  engine::Vec3 ImpactDirection() const { return impactNormal; }
};

}  // namespace game
