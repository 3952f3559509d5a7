#pragma once
// An arrow pays its coins on the first body part it strikes and sticks into it.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/contact.h"

namespace game {

class gameManage;

class arrow : public engine::Behaviour<arrow>, public engine::ContactReceiver {
 public:
  float forceCount = 0;  // written by the launchers; the arrow does not read it
  int scoreAtk = 10;     // coins per body hit
  engine::Ref<engine::GameObject> fxHit;  // hit effect template
  bool hitDO = false;    // a body was hit this flight; cleared by the pool's reset

  void Start();
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(fxHit, GameManager); }

 private:
  engine::Ref<gameManage> GameManager;  // cached at start-up, looked up again when empty

  void StickInto(engine::Transform& part);
};

}  // namespace game
