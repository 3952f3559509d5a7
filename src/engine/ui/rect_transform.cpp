/*
 * Finds where interface rectangles lie by walking up from a transform to its root canvas, then
 * placing each level from its parent's placement on the way back down. Locate drives the walk and
 * PlaceChild does one step. Inside that step Sync reconciles the kept anchored position with the
 * Transform's local position, so even a const query such as rect() may write transforms along the
 * chain. The setters of anchors and pivot sync in the old layout, change their field and sync
 * again, which is what keeps the anchored position.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 XY(Vec3 v) { return {v.x, v.y}; }
void WriteLocal(Transform& t, Vec2 xy) {
  Vec3 p = t.localPosition();
  t.SetLocalPosition({xy.x, xy.y, p.z});
}
// Layout values come from scenes and game code; one that is not a number would spread to every
// child, so it is refused with a log line and the old value kept.
bool Usable(const RectTransform& rt, Vec2 v, const char* what) {
  // Infinities are refused as well as NaN.
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  Log::Warning("RectTransform '", rt.gameObject().name(), "': ignored a ", what, " that is not a number");
  return false;
}
}  // namespace

UiRect UiRect::Intersect(const UiRect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
  // Rectangles that only touch count as apart: x ranges 0..10 and 10..20 give zero width and
  // height.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

UiRect UiPlacement::screenRect() const {
  // The y flip turns the lower-left corner into the larger screen y, and a negative scale swaps
  // corners too, so both axes are sorted. With origin (100, 100), scale 1, rectMin (-50, -50) and
  // size 100, the corners (50, 150) and (150, 50) give {50, 50, 100, 100}.
  Vec2 a = ToScreen(rectMin), b = ToScreen(rectMin + rectSize);
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

Vec2 UiPlacement::FromScreen(Vec2 screen) const {
  // An axis scaled to zero has no inverse; it answers 0, the pivot, instead of dividing by zero.
  float lx = scale.x != 0 ? (screen.x - origin.x) / scale.x : 0;
  float ly = scale.y != 0 ? (origin.y - screen.y) / scale.y : 0;
  return {lx, ly};
}

// ------------------------------------------------------------------ placement

bool RectTransform::Locate(const Transform& t, UiPlacement& out) {
  // A root canvas ends the recursion. A canvas that is not a root is placed like an ordinary
  // transform. `out` is written only on success.
  if (Canvas* c = t.gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
    out = ui_detail::RootPlacement(*c);
    return true;
  }
  const Transform* parent = t.parent();
  if (!parent) return false;
  UiPlacement p;
  if (!Locate(*parent, p)) return false;
  out = PlaceChild(t, p);
  return true;
}

UiPlacement RectTransform::PlaceChild(const Transform& child, const UiPlacement& parent) {
  GameObject& go = child.gameObject();
  UiPlacement out;
  out.canvas = parent.canvas;
  if (auto* rt = ui_detail::FindExact<RectTransform>(go)) {
    // Must come before localPosition() is read below, because it may rewrite that position for a
    // changed parent rectangle.
    rt->Sync(parent);
    // Anchors 0 to 1 under an 800 wide parent with a sizeDelta of -20 give a width of 780.
    Vec2 size = rt->sizeDelta_ + Mul(rt->anchorMax_ - rt->anchorMin_, parent.rectSize);
    out.rectSize = size;
    out.rectMin = {-rt->pivot_.x * size.x, -rt->pivot_.y * size.y};
  } else {
    out.rectMin = parent.rectMin;
    out.rectSize = parent.rectSize;
  }
  Vec3 lp = child.localPosition();
  Vec3 ls = child.localScale();
  // The local position is an offset from the parent's pivot in the parent's units, so the parent's
  // own mapping turns it into the pixel of this pivot.
  out.origin = parent.ToScreen({lp.x, lp.y});
  out.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
  return out;
}

// ------------------------------------------------------------------ anchored position and local position

Vec2 RectTransform::AnchorReference(const UiPlacement& parent) const {
  // For a parent 800 wide with a centred pivot, rectMin.x is -400: both anchors at 1 give 400,
  // while anchors 0 to 1 with pivot 0.25 give -200.
  Vec2 lo = parent.rectMin + Mul(anchorMin_, parent.rectSize);
  Vec2 hi = parent.rectMin + Mul(anchorMax_, parent.rectSize);
  return lo + Mul(hi - lo, pivot_);
}

// Compares the present local position and anchor reference with those stored by the last call. A
// move by code is taken in against the old reference before the new one is applied, so both
// changes survive in one call. Example: anchored at -50 from the right edge, a parent growing from
// 800 to 1000 moves the reference from 400 to 500 and the local position from 350 to 450.
void RectTransform::Sync(const UiPlacement& parent) const {
  Transform& t = gameObject().transform();
  Vec2 ref = AnchorReference(parent);
  Vec2 local = XY(t.localPosition());
  const Object* parentObj = t.parent();
  bool sameParent = synced_ && syncedParent_.get() == parentObj && parentObj;
  if (!sameParent) {
    // First layout under this parent: a pending anchored position wins unless code has moved the
    // control since; otherwise the local position is the truth.
    if (anchoredPending_ && local == syncedLocal_) {
      local = anchored_ + ref;
      WriteLocal(t, local);
    } else {
      anchored_ = local - ref;
    }
  } else {
    // Code moved it: a new anchored position, in the layout it was moved in.
    if (local != syncedLocal_) anchored_ = local - syncedRef_;
    // The parent rectangle (or our anchors) changed: keep the anchored position.
    if (ref != syncedRef_) {
      local = anchored_ + ref;
      WriteLocal(t, local);
    }
  }
  syncedRef_ = ref;
  syncedLocal_ = local;
  syncedParent_ = Ref<Object>(parentObj);
  synced_ = true;
  anchoredPending_ = false;
}

bool RectTransform::ParentPlacement(UiPlacement& out) const {
  const Transform* parent = gameObject().transform().parent();
  return parent && Locate(*parent, out);
}

// After anchors or pivot changed: the local position follows the kept anchored position.
void RectTransform::Resync(const UiPlacement* parent) const {
  if (parent) Sync(*parent);
}

Vec2 RectTransform::anchoredPosition() const {
  UiPlacement p;
  if (ParentPlacement(p)) {
    Sync(p);
    return anchored_;
  }
  if (anchoredPending_ || synced_) {
    Vec2 local = XY(gameObject().transform().localPosition());
    // Without a canvas a moved local position is read against the last known reference, or against
    // zero while pending, since SetAnchoredPosition then wrote the value unconverted.
    if (local != syncedLocal_) return local - (anchoredPending_ ? Vec2{} : syncedRef_);
    return anchored_;
  }
  return XY(gameObject().transform().localPosition());
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (!Usable(*this, v, "position")) return;
  Transform& t = gameObject().transform();
  UiPlacement p;
  if (ParentPlacement(p)) {
    // Refreshes syncedRef_, which the conversion below adds to the new value.
    Sync(p);
    anchored_ = v;
    syncedLocal_ = v + syncedRef_;
    WriteLocal(t, syncedLocal_);
    return;
  }
  anchored_ = v;
  anchoredPending_ = true;
  // Forces the next Sync into its first-layout branch, where the pending value gets its anchor
  // reference added.
  synced_ = false;
  syncedLocal_ = v;
  WriteLocal(t, v);
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (!Usable(*this, min, "anchor") || !Usable(*this, max, "anchor")) return;
  UiPlacement p;
  bool has = ParentPlacement(p);
  if (has) Sync(p);  // take in any move by code first, in the old layout
  anchorMin_ = min;
  anchorMax_ = max;
  // `p` describes the parent, so it still holds after the anchors changed. With no canvas above,
  // the local position stays as it is.
  Resync(has ? &p : nullptr);
}

void RectTransform::SetPivot(Vec2 v) {
  if (!Usable(*this, v, "pivot")) return;
  UiPlacement p;
  bool has = ParentPlacement(p);
  if (has) Sync(p);
  pivot_ = v;
  // With equal anchors the reference does not depend on the pivot, so the local position stays and
  // the rectangle shifts around it.
  Resync(has ? &p : nullptr);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  if (Usable(*this, v, "size")) sizeDelta_ = v;
}

void RectTransform::SetSize(Vec2 size) {
  if (!Usable(*this, size, "size")) return;
  UiPlacement p;
  Vec2 parentSize = ParentPlacement(p) ? p.rectSize : Vec2{};
  // For a size of 300 with anchors 0 to 1 under an 800 wide parent this stores -500. Under no
  // canvas the parent counts as zero, so sizeDelta becomes the size itself.
  sizeDelta_ = size - Mul(anchorMax_ - anchorMin_, parentSize);
}

void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
  if (!Usable(*this, min, "offset") || !Usable(*this, max, "offset")) return;
  sizeDelta_ = max - min;
  // Offsets 10 and -20 with pivot 0.5 give a sizeDelta of -30 and an anchored position of 10 - 15
  // = -5.
  SetAnchoredPosition(min + Mul(sizeDelta_, pivot_));
}

UiRect RectTransform::rect() const {
  UiPlacement p;
  // Under a canvas (or a root canvas itself, which covers the screen).
  if (Locate(gameObject().transform(), p)) return {p.rectMin.x, p.rectMin.y, p.rectSize.x, p.rectSize.y};
  // Under no canvas the anchors add nothing to the size.
  return {-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y};
}

UiRect RectTransform::screenRect() const {
  UiPlacement p;
  if (!Locate(gameObject().transform(), p)) return {};
  return p.screenRect();
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const { return screenRect().Contains(screen); }

Canvas* RectTransform::canvas() const {
  UiPlacement p;
  return Locate(gameObject().transform(), p) ? p.canvas : nullptr;
}

}  // namespace engine
