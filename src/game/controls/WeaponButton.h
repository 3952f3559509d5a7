#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class GameObject;
}

namespace game {

// Set-up of one weapon button of the weapon bar: an attack button, an unlock button and an
// auto-fire button (each a `btncontrol`), plus the countdown label "timeText".
class WeaponButton : public engine::Behaviour<WeaponButton> {
 public:
  engine::Ref<engine::GameObject> ButtonAttack;
  engine::Ref<engine::GameObject> ButtonUnlock;
  engine::Ref<engine::GameObject> ButtonAutoFire;

  void SetUpButton(int index, int price, float autofireCd, bool canAutoFire);
  void VisitRefs(engine::RefVisitor& visit) override { visit(ButtonAttack, ButtonUnlock, ButtonAutoFire); }
};

}  // namespace game
