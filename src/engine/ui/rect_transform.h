#pragma once
// Rectangles of the user interface.
//
// Layout model
// - Units are canvas units: screen pixels divided by the canvas scale factor (CanvasScaler).
//   Inside the interface y points up, as in the 3D world; only screen positions (pixels, origin
//   top-left, y down) point down.
// - The root canvas covers the whole screen; its pivot is the screen centre. Its own Transform
//   position is ignored (an overlay canvas sits on the screen, not in the world).
// - RectTransform and Transform: there is ONE position, the Transform's local position. Its x and
//   y are the position of this rectangle's pivot relative to the parent rectangle's pivot, in the
//   parent's units; z is ignored by layout. So a control moved to the local position
//   (-2000, 0, 0) is 2000 units left of its parent's pivot (off the screen) and (0, 0, 0) brings
//   its pivot back onto the parent's pivot, whatever its anchors.
// - anchoredPosition is the same position seen from the anchors: the pivot's offset from the
//   anchor reference point (the point between anchorMin and anchorMax, weighted by the pivot).
//   Reading or writing it converts through the current parent rectangle.
// - When the parent rectangle changes (another screen size, another match weight), the anchored
//   position is kept and the local position follows, so a control anchored to a corner stays in
//   that corner. A move of the local position by code is noticed at the next layout query and
//   taken as a new anchored position in the layout the code saw.
// - Changing anchors, pivot or sizeDelta keeps the anchored position.
// - size = sizeDelta + (anchorMax - anchorMin) * parent size. localScale (x, y) scales the
//   rectangle and everything under it; rotation is ignored by layout and hit tests.
// - An object without a RectTransform under a canvas has its parent's rectangle, moved by its
//   own local position and scaled by its local scale.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Canvas;
class Transform;

// An axis-aligned rectangle: (x, y) is the corner with the smallest coordinates.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  constexpr bool empty() const { return width <= 0 || height <= 0; }
  // The common part (empty when they do not overlap).
  UiRect Intersect(const UiRect& o) const;
  constexpr bool operator==(const UiRect&) const = default;
};

// Where a transform under a canvas lies on the screen.
struct UiPlacement {
  Canvas* canvas = nullptr;  // the root canvas; null when the transform is under no canvas
  Vec2 rectMin;              // local rectangle relative to the pivot, canvas units, y up
  Vec2 rectSize;
  Vec2 origin;  // screen pixel of the pivot
  Vec2 scale;   // screen pixels per local unit
  Vec2 ToScreen(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y - local.y * scale.y}; }
  // Screen pixels, origin top-left, y down.
  UiRect screenRect() const;
  // Screen pixels to local units relative to the pivot (y up).
  Vec2 FromScreen(Vec2 screen) const;
};

class RectTransform : public Behaviour<RectTransform> {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;
  // The layout memory names the parent it was computed under: a copy remembers its own.
  void VisitRefs(RefVisitor& visit) override { visit(syncedParent_); }

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  // Pivot within the rectangle, (0, 0) lower left, (1, 1) upper right.
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v);
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  // Sets sizeDelta so that the rectangle gets this size with the current anchors and parent.
  void SetSize(Vec2 size);
  // Stretches between the anchors: lower-left corner offset `min` from anchorMin and upper-right
  // corner offset `max` from anchorMax (as a scene editor's left/bottom and -right/-top).
  void SetOffsets(Vec2 min, Vec2 max);

  // Local rectangle: (x, y) is the lower-left corner relative to the pivot, canvas units.
  UiRect rect() const;
  Vec2 size() const {
    UiRect r = rect();
    return {r.width, r.height};
  }
  // On the screen (pixels, origin top-left, y down); empty when under no canvas.
  UiRect screenRect() const;
  Vec2 screenCenter() const { return screenRect().center(); }
  bool ContainsScreenPoint(Vec2 screen) const;
  // The root canvas this rectangle is drawn on, or null.
  Canvas* canvas() const;

  // Places any transform (with or without a RectTransform). False when it is under no canvas.
  static bool Locate(const Transform& t, UiPlacement& out);
  // Places a child given its parent's placement (used by the tree walks of drawing and hit tests).
  static UiPlacement PlaceChild(const Transform& child, const UiPlacement& parent);

 private:
  // Brings anchored position and local position in line with the parent rectangle.
  void Sync(const UiPlacement& parent) const;
  Vec2 AnchorReference(const UiPlacement& parent) const;
  bool ParentPlacement(UiPlacement& out) const;
  void Resync(const UiPlacement* parent) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  // Layout memory: the anchored position, the anchor reference and local position it was last
  // written with, and the parent it was computed under.
  mutable Vec2 anchored_{};
  mutable Vec2 syncedRef_{};
  mutable Vec2 syncedLocal_{};
  mutable Ref<Object> syncedParent_;
  mutable bool synced_ = false;
  mutable bool anchoredPending_ = false;  // SetAnchoredPosition before a parent rectangle was known
};

}  // namespace engine
