#pragma once
// Routes the touches of one pointer (the mouse / first finger by default) to three handlers, in
// the frame-input phase: onDown when the touch begins, onHold on every frame while it lasts
// (also the frame it began, after onDown), onUp in the frame it ends. A touch whose press landed
// on an interface control reaches none of them, for its whole life (unless the input's
// user-interface compatibility is switched off, Input::SetUiCompatibility).
//
// A scene binds it to a behaviour either by message name (copied with templates and remapped;
// delivered through OnMessage):
//   touch.Bind(controlComponent, "OnMouseButtonDown", "OnMouseButton", "OnMouseButtonUp");
// or with code listeners (not copied):
//   touch.onDown.AddListener([c = Ref<control>(&ctl)] { if (c) c->OnMouseButtonDown(); });
#include <string>

#include "engine/core/component.h"
#include "engine/ui/event.h"

namespace engine {

class TouchHandlers : public Behaviour<TouchHandlers> {
 public:
  TouchHandlers() = default;
  // A copy binds the same listeners (remapped) but has no touch in progress.
  TouchHandlers(const TouchHandlers& o)
      : Behaviour(o), onDown(o.onDown), onHold(o.onHold), onUp(o.onUp), pointerId(o.pointerId) {}

  UiEvent<> onDown;
  UiEvent<> onHold;
  UiEvent<> onUp;
  int pointerId = 0;

  // Adds bound listeners for the three phases (an empty name skips that phase).
  void Bind(Component& target, std::string downMethod, std::string holdMethod, std::string upMethod);

  void OnEnable();
  void OnDisable();
  void VisitRefs(RefVisitor& visit) override { visit(onDown, onHold, onUp); }

  // Whether a touch of ours is in progress (its down was delivered, its up not yet).
  bool touching() const { return touching_; }

 private:
  friend class Input;
  bool touching_ = false;
};

}  // namespace engine
