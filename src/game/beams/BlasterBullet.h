#pragma once
// A blaster shot: flies straight along its forward axis at Speed, its visible body a separate
// object that follows it. A ray twice one frame's travel long finds a surface the frame before
// the shot would pass it; there the shot shows an impact and, with DestroyOnCollision, ends.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

class BlasterBullet : public engine::Behaviour<BlasterBullet> {
 public:
  float Speed = 1;
  float LifeTime = 2;
  engine::Ref<engine::GameObject> ImpactEffect;
  engine::Ref<engine::GameObject> BulletEffect;
  bool DestroyOnCollision = true;

 private:
  engine::Ref<engine::GameObject> _bulletEffect;
  engine::Ref<engine::Transform> _transform;
  bool _hasBody = false;  // a body was made: once it is gone, the shot is over
  bool _over = false;

 public:
  void Start();
  void Update();
  void VisitRefs(engine::RefVisitor& visit) override { visit(ImpactEffect, BulletEffect, _bulletEffect, _transform); }

  engine::GameObject* bulletEffect() const { return _bulletEffect.get(); }

 private:
  void HitAt(engine::Vec3 point, engine::Vec3 normal);
};

}  // namespace game
