#include "game/menu/hide_after_seconds.h"

#include "engine/core/game_object.h"

namespace game {

void HideAfterSeconds::OnEnable() {
  StopAllCoroutines();  // shown again: the wait starts afresh
  StartCoroutine(HideLater());
}

engine::Routine HideAfterSeconds::HideLater() {
  co_await engine::WaitSeconds{seconds};
  gameObject().SetActive(false);
}

}  // namespace game
