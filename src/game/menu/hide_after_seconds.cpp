#include "game/menu/hide_after_seconds.h"

#include "engine/core/game_object.h"

namespace game {

void HideAfterSeconds::OnEnable() {
  StopAllRoutines();  // shown again: the wait starts afresh
  StartRoutine(HideLater());
}

engine::Routine HideAfterSeconds::HideLater() {
  co_await engine::WaitSeconds{seconds};
  gameObject().SetActive(false);
}

}  // namespace game
