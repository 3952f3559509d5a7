#pragma once
// A button: a press and a release on it (or a scripted click) while it is interactable and
// active runs its onClick listeners.
#include "engine/core/component.h"
#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Behaviour<Button>, public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(const PointerEventData& e) override;
  // Runs onClick as a click would (nothing when not interactable or inactive).
  void Press();

  void OnEnable() { SelectableEnabled(); }
  void OnDisable() { SelectableDisabled(); }
  void VisitRefs(RefVisitor& visit) override {
    VisitSelectableRefs(visit);
    onClick.VisitRefs(visit);
  }

 protected:
  Component& self() override { return *this; }
};

}  // namespace engine
