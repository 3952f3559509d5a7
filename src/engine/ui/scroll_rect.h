#pragma once
// A scroll view: `content` moves inside `viewport` (this object's own rectangle when empty) by
// dragging, the wheel, or the normalized positions. Movement is clamped to the content's extent.
// Add a RectMask2D to the viewport to clip what lies outside it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Behaviour<ScrollRect>, public IDragHandler, public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 1.0f;  // canvas units per wheel notch, times 20
  UiEvent<Vec2> onValueChanged;    // the normalized position after a move

  // 0: the content's bottom edge at the viewport's bottom, 1: top edges together (the start of
  // a text). A content no taller than the viewport reads 1 and does not move.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  // 0: left edges together, 1: right edges together.
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

  void OnDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;
  void VisitRefs(RefVisitor& visit) override { visit(content, viewport, onValueChanged); }

 private:
  // Moves the content by a screen-pixel offset, clamped; returns whether it moved.
  bool MoveContent(Vec2 screenDelta);
  bool Rects(UiRect& view, UiRect& contentRect) const;
};

// Clips the drawing and the hit tests of everything below it to its rectangle.
class RectMask2D : public Behaviour<RectMask2D> {};

}  // namespace engine
