/*
 * Switches the view off on the first enable and on each Show; enabling the mask again leaves the
 * view as it is.
 */
#include "game/publisher/ZADMask.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void ZADMask::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  Hide();
}

void ZADMask::Show(std::string_view) { Hide(); }

void ZADMask::Hide() {
  if (engine::GameObject* view = View.get())
    view->SetActive(false);
  else
    engine::Log::Warning("ZADMask: no view to hide");
}

}  // namespace game
