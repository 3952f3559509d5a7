/*
 * Keeps the view closed until the host has replied: show() sends the request and returns, and the
 * callback ends in ShowText, which fills the label before it activates the view.
 */
#include "game/publisher/ZPPDetails.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"

namespace game {

void ZPPDetails::show() {
  // The reply may come after this component is gone, so the callback holds a Ref and looks the
  // object up again instead of capturing the bare pointer.
  engine::Ref<ZPPDetails> self(this);
  ClientIdeSystem::Control(world(), ClientIde::YsclVal, TextCallback([self](const std::string& text) {
                             if (ZPPDetails* details = self.get()) details->ShowText(text);
                           }));
}

void ZPPDetails::hide() {
  if (engine::GameObject* view = View.get()) view->SetActive(false);
}

void ZPPDetails::ShowText(const std::string& text) {
  // "-1": the host has no text for us; the view opens on what it held.
  if (text != "-1") {
    if (engine::Text* label = contetText.get())
      label->text = text;
    else
      engine::Log::Error("ZPPDetails: no contetText for the policy text");
  }
  if (engine::GameObject* view = View.get()) view->SetActive(true);
  if (engine::ScrollRect* scroll = scrollView.get()) scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace game
