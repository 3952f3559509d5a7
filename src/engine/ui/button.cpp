/*
 * Clicks of button 0 join scripted presses behind one CanInteract check.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button != 0) return;
  Press();
}

void Button::Press() {
  if (!CanInteract()) return;
  onClick.Invoke();
}

}  // namespace engine
