#pragma once
// A bullet pays its coins on the first body part it strikes and goes back to the pool at once.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/contact.h"

namespace game {

class ObjectsPooler;

class bullet : public engine::Behaviour<bullet>, public engine::ContactReceiver {
 public:
  float forceCount = 0;  // force used by launch()
  int scoreAtk = 10;     // coins per body hit
  engine::Ref<engine::GameObject> fxHit;  // hit effect template
  bool hitDO = false;    // a body was hit this flight; cleared by the pool's reset
  engine::Ref<ObjectsPooler> Pooler;  // pool to return to; guns set it at every shot

  // Start-up step: runs when the bullet is first enabled, and whenever a gun fires it.
  void launch();
  void Start();
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(fxHit, Pooler); }
};

}  // namespace game
