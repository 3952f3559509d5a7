#pragma once
// A damage-carrying projectile: wears a breakable object (`destruction`) down by `Damage` and
// removes its own object on its first contact with anything.
#include "engine/core/component.h"
#include "engine/physics/contact.h"

namespace game {

class BulletsDamage : public engine::Behaviour<BulletsDamage>, public engine::ContactReceiver {
 public:
  int Damage = 34;

  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
