/*
 * Scrolls by shifting the content's local position, after comparing content and view as screen
 * rectangles in pixels. Drags and the wheel go through MoveContent, which clamps the requested
 * shift, while the normalized setters work out the wanted edge themselves. Both routes end in
 * ShiftByPixels and then invoke onValueChanged, and neither invokes it when nothing needs to move.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

bool ScrollRect::Rects(UiRect& view, UiRect& contentRect) const {
  RectTransform* c = content.get();
  if (!c) return false;
  RectTransform* v = viewport.get();
  if (!v) v = GetComponent<RectTransform>();
  if (!v) return false;
  view = v->screenRect();
  contentRect = c->screenRect();
  return true;
}

float ScrollRect::verticalNormalizedPosition() const {
  UiRect view, c;
  if (!Rects(view, c)) return 1;
  float overflow = c.height - view.height;
  if (overflow <= 1e-4f) return 1;
  // With the view at y 100 and 200 high, and content at y 50 and 500 high, the overflow is 300 and
  // the result 1 - 50/300, about 0.83.
  return 1 - (view.y - c.y) / overflow;  // screen y down: content above the view top = scrolled
}

float ScrollRect::horizontalNormalizedPosition() const {
  UiRect view, c;
  if (!Rects(view, c)) return 0;
  float overflow = c.width - view.width;
  if (overflow <= 1e-4f) return 0;
  return (view.x - c.x) / overflow;
}

namespace {
// Moves a rectangle's transform by screen pixels, in its parent's units.
void ShiftByPixels(RectTransform& rt, Vec2 px) {
  Transform& t = rt.transform();
  UiPlacement parent;
  if (!t.parent() || !RectTransform::Locate(*t.parent(), parent)) return;
  Vec3 p = t.localPosition();
  // The parent's scale applies because a local position is in the parent's units; an axis scaled
  // to zero is left alone.
  if (parent.scale.x != 0) p.x += px.x / parent.scale.x;
  if (parent.scale.y != 0) p.y -= px.y / parent.scale.y;  // local y points up
  t.SetLocalPosition(p);
}
}  // namespace

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  UiRect view, c;
  if (!Rects(view, c) || !std::isfinite(v)) return;
  float overflow = c.height - view.height;
  if (overflow <= 1e-4f) return;
  // The inverse of verticalNormalizedPosition: 1 puts the tops together, 0 the bottoms.
  float wantTop = view.y - (1 - Clamp01(v)) * overflow;
  if (wantTop == c.y) return;
  ShiftByPixels(*content, {0, wantTop - c.y});
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  UiRect view, c;
  if (!Rects(view, c) || !std::isfinite(v)) return;
  float overflow = c.width - view.width;
  if (overflow <= 1e-4f) return;
  float wantLeft = view.x - Clamp01(v) * overflow;
  if (wantLeft == c.x) return;
  ShiftByPixels(*content, {wantLeft - c.x, 0});
  onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::MoveContent(Vec2 d) {
  UiRect view, c;
  if (!Rects(view, c)) return false;
  // Dropping an axis whose content fits also keeps the clamp limits below in order, low before
  // high.
  if (!horizontal || c.width <= view.width) d.x = 0;
  if (!vertical || c.height <= view.height) d.y = 0;
  // Clamped: the content always covers the view along a scrolling axis.
  if (d.x != 0) d.x = Clamp(c.x + d.x, view.x + view.width - c.width, view.x) - c.x;
  // With the view from 100 to 300 and content 500 high, the top may lie from -200 to 100, so a
  // shift of 80 from 50 is cut to 50.
  if (d.y != 0) d.y = Clamp(c.y + d.y, view.y + view.height - c.height, view.y) - c.y;
  if (d.x == 0 && d.y == 0) return false;
  ShiftByPixels(*content, d);
  onValueChanged.Invoke(normalizedPosition());
  return true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (e.button != 0) return;
  MoveContent(e.delta);
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  // Wheel away from the user shows what lies above: the content moves down the screen.
  float pixelsPerUnit = 1;
  UiPlacement p;
  if (RectTransform::Locate(transform(), p)) pixelsPerUnit = std::abs(p.scale.y);
  // One notch at sensitivity 1 and a scale of 2 is 40 pixels.
  float d = e.scrollDelta.y * scrollSensitivity * 20 * pixelsPerUnit;
  // The wheel moves the content sideways only when vertical scrolling is off.
  if (vertical)
    MoveContent({0, d});
  else
    MoveContent({-d, 0});
}

}  // namespace engine
