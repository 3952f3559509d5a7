#pragma once
// Effect projectile whose impact faces `impactNormal`; its particle body goes at once on contact.
#include "game/weapons/effect_projectile.h"

namespace game {

class VardelProjectileScript : public EffectProjectile<VardelProjectileScript> {
 public:
  engine::Vec3 impactNormal{};  // the impact effect's up axis is turned onto it; nothing sets it

  static constexpr float kParticleBodyDelay = 0;  // seconds the particle body outlives the contact
  static constexpr bool kSweepsTrails = false;
  engine::Vec3 ImpactDirection() const { return impactNormal; }
};

}  // namespace game
