#pragma once
// What Button and Slider share: the interactable flag and the colour transition of their target
// graphic (normal, highlighted under the pointer, pressed, disabled). The transition is instant
// and multiplies the graphic's colour without changing it (Graphic::tint).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
};

class Selectable : public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  Selectable() = default;
  // A copy takes the settings; no pointer is over it or pressing it.
  Selectable(const Selectable& o) : colors(o.colors), targetGraphic(o.targetGraphic), interactable_(o.interactable_) {}
  Selectable& operator=(const Selectable&) = delete;

  ColorBlock colors;
  // The graphic that shows the transition: an Image or Text component. Empty: the first Graphic
  // on the same object.
  Ref<Component> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  State currentState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 protected:
  // For the owner's VisitRefs.
  void VisitSelectableRefs(RefVisitor& visit) { visit(targetGraphic); }
  // The component this mix-in is part of.
  virtual Component& self() = 0;
  // Applies the colour of the current state to the target graphic.
  void ApplyTransition();
  // Called by the owner's OnEnable / OnDisable.
  void SelectableEnabled();
  void SelectableDisabled();
  bool CanInteract();  // interactable and active

 private:
  Graphic* ResolveGraphic();
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace engine
