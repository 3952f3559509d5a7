#pragma once
// A lightning projectile: a trigger volume that stretches along its forward axis every physics
// step until it strikes a body part, which it pays once and pushes back.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/contact.h"

namespace game {

class ObjectsPooler;
class gameManage;

class bullet_light : public engine::Behaviour<bullet_light>, public engine::ContactReceiver {
 public:
  float scaleSpeed = 0;  // growth of the local z scale per physics step

 private:
  bool scaleOverDO = false;  // stops the growth; kept across reuse on purpose

 public:
  int scoreAtk = 10;  // coins per body hit
  engine::Ref<engine::GameObject> fxHit;  // hit effect template, shown at the child "hitPoint"
  bool hitDO = false;  // cleared by the pool's reset
  engine::Ref<ObjectsPooler> Pooler;  // unused: the lightning returns through the manager's pool

  void Start();
  void FixedUpdate();
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(fxHit, Pooler, GameManager); }

  bool stretchStopped() const { return scaleOverDO; }

 private:
  engine::Ref<gameManage> GameManager;
};

}  // namespace game
