#pragma once
// Fires a BlasterBullet from the object's position along its forward axis twice a second, from
// one second after start-up, while Enabled.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class BlasterWeapon : public engine::Behaviour<BlasterWeapon> {
 public:
  static constexpr float kFirstShot = 1.0f;
  static constexpr float kShotInterval = 0.5f;

  float BulletSpeed = 1;
  engine::Ref<engine::GameObject> BulletPrefab;
  bool Enabled = false;
  float LifeTime = 2;

  void Start();
  void Fire();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(BulletPrefab); }
};

}  // namespace game
