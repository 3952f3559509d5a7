/*
 * Turns pointer events into two flags, inside and down, and derives the state from them and the
 * interactable flag on demand. Each handler that changes a flag calls ApplyTransition, which tints
 * the target graphic for the resulting state.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  // Ends a press in progress, so enabling again does not show it as pressed; the pointer may still
  // be inside.
  if (!on) pointerDown_ = false;
  ApplyTransition();
}

Selectable::State Selectable::currentState() const {
  if (!interactable_) return State::Disabled;
  // A press whose pointer has left shows as Normal, and as Pressed again if it returns before the
  // release.
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

bool Selectable::CanInteract() { return interactable_ && self().isActiveAndEnabled(); }

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (e.button != 0 || !CanInteract()) return;
  pointerDown_ = true;
  // A scripted press has no pointer that entered; it still shows as pressed until released.
  if (e.scripted) pointerInside_ = true;
  ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // CanInteract is not asked here, so a release clears the press even after interaction was turned
  // off.
  if (e.button != 0) return;
  pointerDown_ = false;
  if (e.scripted) pointerInside_ = false;
  ApplyTransition();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  ApplyTransition();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  ApplyTransition();
}

Graphic* Selectable::ResolveGraphic() {
  // A target that is not a Graphic gives null, without falling back to this object's own graphic.
  if (targetGraphic) return dynamic_cast<Graphic*>(targetGraphic.get());
  return self().GetComponent<Graphic>();
}

void Selectable::ApplyTransition() {
  Graphic* g = ResolveGraphic();
  if (!g) return;
  Color c = colors.normalColor;
  switch (currentState()) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
  }
  float m = colors.colorMultiplier;
  g->SetTint({Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), Clamp01(c.a * m)});
}

void Selectable::SelectableEnabled() { ApplyTransition(); }

void Selectable::SelectableDisabled() {
  pointerDown_ = false;
  pointerInside_ = false;
  // White multiplies by one, which leaves the graphic its own colour.
  if (Graphic* g = ResolveGraphic()) g->SetTint(Color::White());
}

}  // namespace engine
