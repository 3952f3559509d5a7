#pragma once
// Effect projectile whose impact faces away from the world origin, along the bullet's position;
// its particle body fades for 3 s after the contact, and every other "Trail" effect of the
// bullet is left behind.
#include "game/weapons/effect_projectile.h"

namespace game {

class KeswinProjectileScript : public EffectProjectile<KeswinProjectileScript> {
 public:
  float colliderRadius = 0;  // read by nothing
  float collideOffset = 0;   // read by nothing

  static constexpr float kParticleBodyDelay = 3;
  static constexpr bool kSweepsTrails = true;
  // The bullet's world position scaled to length 1; zero when it stands at the origin.
  engine::Vec3 ImpactDirection() const;
};

}  // namespace game
