/*
 * Passes one weapon's numbers to the btncontrol of each button; a missing object or component is
 * skipped.
 */
#include "game/controls/WeaponButton.h"

#include "engine/core/world.h"
#include "game/controls/btncontrol.h"

namespace game {

namespace {

btncontrol* ButtonOf(const engine::Ref<engine::GameObject>& obj) {
  return obj ? obj->GetComponent<btncontrol>() : nullptr;
}

}  // namespace

void WeaponButton::SetUpButton(int index, int price, float autofireCd, bool canAutoFire) {
  if (btncontrol* attack = ButtonOf(ButtonAttack)) attack->atkObjNum = index;
  if (btncontrol* unlock = ButtonOf(ButtonUnlock)) {
    unlock->atkObjNum = index;
    unlock->unlockPiece = price;
  }
  if (canAutoFire) {
    if (btncontrol* autoFire = ButtonOf(ButtonAutoFire)) {
      autoFire->atkObjNum = index;
      autoFire->autoFireCD = autofireCd;
    }
  } else if (engine::GameObject* autoFire = ButtonAutoFire.get()) {
    // Destroyed, not hidden: btncontrol::Unlock activates the sibling "btnAutoFire" after most
    // purchases, which would bring a hidden button back.
    world().Destroy(*autoFire);
  }
}

}  // namespace game
