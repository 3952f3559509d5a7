#pragma once
// An arrow pays its coins on the first body part it strikes and sticks into it.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
struct Collision;
}

namespace game {

class gameManage;

class arrow : public engine::Behaviour<arrow> {
 public:
  float forceCount = 0;  // written by the launchers; the arrow does not read it
  int scoreAtk = 10;     // coins per body hit
  engine::Ref<engine::GameObject> fxHit;  // hit effect template
  bool hitDO = false;    // a body was hit this flight; cleared by the pool's reset

  void Start();
  void OnCollisionEnter(const engine::Collision& collision);

 private:
  engine::Ref<gameManage> GameManager;
};

}  // namespace game
