#pragma once
// What `VardelProjectileScript`, `KeswinProjectileScript` and `DorvatProjectileScript` share.
// The script sits on a `bullet`'s root: StartParticle (run by the bullet's launch step) gives the
// bullet a particle body and a muzzle flash; the bullet hands its contacts to OnBulletContact,
// which ends the flight on the first contact with anything: impact effect, trails left behind,
// the bullet back to its pool, coins for a body hit, and a "Destructible" object removed.
// The variants differ only in the points their traits name (impact direction, how long the
// particle body outlives the contact, and the sweep of "Trail" effects).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/contact.h"

namespace game {

struct EffectProjectileSteps;

template <class Kind>
class EffectProjectile : public engine::Behaviour<Kind> {
 public:
  engine::Ref<engine::GameObject> impactParticle;      // impact effect template
  engine::Ref<engine::GameObject> projectileParticle;  // particle body that rides on the bullet
  engine::Ref<engine::GameObject> muzzleParticle;      // muzzle flash template
  // Only their names are used: each names a child of the particle body left behind on impact.
  std::vector<engine::Ref<engine::GameObject>> trailParticles;

  // Arms the script for a flight: a new particle body, and a muzzle flash unless one still shows.
  void StartParticle();
  // The bullet's first contact of a flight; later ones are ignored until the next StartParticle.
  void OnBulletContact(const engine::Collision& collision);
  void VisitRefs(engine::RefVisitor& visit) override;

  bool collided() const { return hasCollided; }
  engine::GameObject* particleBody() const { return projectileParticleInst.get(); }
  engine::GameObject* muzzleFlash() const { return muzzleParticleInst.get(); }
  engine::GameObject* lastImpact() const { return impactParticleInst.get(); }

 protected:
  bool hasCollided = false;
  engine::Ref<engine::GameObject> projectileParticleInst;
  engine::Ref<engine::GameObject> muzzleParticleInst;
  engine::Ref<engine::GameObject> impactParticleInst;

 private:
  friend struct EffectProjectileSteps;
};

}  // namespace game
