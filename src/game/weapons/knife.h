#pragma once
// A thrown knife: the attack object and its own pooled projectile. Held under the finger it
// aims at one target point; "mouseUp" throws it. A body hit pays once and the knife sticks; any
// contact shows the hit effect and sends the knife back to the pool 2 s later.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/contact.h"

namespace engine {
class Animator;
}

namespace game {

class gameManage;

class knife : public engine::Behaviour<knife>, public engine::ContactReceiver {
 public:
  float forceCount = 0;  // throw force
  int scoreAtk = 10;     // coins per body hit

 private:
  std::vector<engine::Ref<engine::GameObject>> playerPoint;
  int playerPointNum = 0;

 public:
  bool mouseUpDO = false;                 // thrown: no more aiming
  engine::Ref<engine::GameObject> fxHit;  // hit effect template
  bool hitDO = false;                     // stuck in a body part; cleared by the pool's reset
  engine::Ref<gameManage> GameManager;    // its object carries the pool the knife returns to

  // Start-up step; the touch controller runs it again for every knife it takes from the pool.
  void Start();
  void FixedUpdate();
  // The finger was lifted: thrown along its forward axis.
  void mouseUp();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitRefs(engine::RefVisitor& visit) override;

  // Read-only views for tools and tests.
  engine::GameObject* aimPoint() const;
  engine::Animator* spin() const;

 private:
  // The animator on the knife or below it; runs only in flight (from the throw until it sticks).
  engine::Ref<engine::Animator> _spin;

  void StickInto(engine::Transform& part);
  void StopSpin();
};

}  // namespace game
