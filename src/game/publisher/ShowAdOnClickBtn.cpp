/*
 * Connects the button on the same object to a host request that carries typeId. The connection is
 * made on the first enable and lasts through later ones.
 */
#include "game/publisher/ShowAdOnClickBtn.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"

namespace game {

void ShowAdOnClickBtn::OnEnable() {
  if (connected_) return;
  // Set before the lookup, so enabling again neither adds a second listener, which would double
  // the requests per click, nor repeats the error.
  connected_ = true;
  engine::Button* button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("ShowAdOnClickBtn: no button on '", gameObject().name(), "'");
    return;
  }
  engine::Ref<ShowAdOnClickBtn> self(this);
  button->onClick.AddListener([self] {
    if (ShowAdOnClickBtn* b = self.get()) b->OnClick();
  });
}

void ShowAdOnClickBtn::OnClick() { ClientIdeSystem::Control(world(), ClientIde::Native, typeId, true); }

}  // namespace game
