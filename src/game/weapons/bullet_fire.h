#pragma once
// A fire projectile: a trigger volume that pays once and pushes the body part back.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/contact.h"

namespace game {

class gameManage;

class bullet_fire : public engine::Behaviour<bullet_fire>, public engine::ContactReceiver {
 public:
  int scoreAtk = 10;   // coins per body hit
  bool hitDO = false;  // cleared by the pool's reset

  void Start();
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(GameManager); }

 private:
  engine::Ref<gameManage> GameManager;
};

}  // namespace game
