/*
 * Holds a number within a range and translates it both ways between a pointer position and the
 * anchors of the fill and handle. The setters end in Set, which limits the value, stores it, moves
 * the visuals and only then notifies. A press or drag takes the same road through SetFromScreen
 * and SetNormalizedValue.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
bool Horizontal(Slider::Direction d) { return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft; }
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
}  // namespace

float Slider::Limit(float v) const {
  // min_ may be larger than max_, so the bounds are sorted before clamping.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Clamp(v, lo, hi);
  if (whole_) {
    // Whole numbers drop the fraction (7.9 stores 7), then stay within the whole part of the range.
    v = std::trunc(v);
    // In a range of 0.5..3.5 the value 0.7 truncates to 0 and is raised to 1. A range of 0.2..0.8
    // gives the crossed bounds 1 and 0, so the second clamp is skipped.
    float wlo = std::ceil(lo), whi = std::floor(hi);
    if (wlo <= whi) v = Clamp(v, wlo, whi);
  }
  return v;
}

void Slider::Set(float v, bool notify) {
  // A NaN is unequal even to itself, so once stored it would count as a change on every call.
  if (!std::isfinite(v)) {
    Log::Warning("Slider '", gameObject().name(), "': ignored a value that is not a number");
    return;
  }
  float limited = Limit(v);
  bool changed = limited != value_;
  value_ = limited;
  // Runs even when the value stays the same, because a new range moves the handle for an unchanged
  // value.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  if (!std::isfinite(v)) return Log::Warning("Slider '", gameObject().name(), "': ignored a minimum that is not a number");
  min_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v)) return Log::Warning("Slider '", gameObject().name(), "': ignored a maximum that is not a number");
  max_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // Guards the division. A range running from 10 down to 0 works too: the value 2.5 gives 0.75.
  if (max_ == min_) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(min_, max_, Clamp01(t))); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int axis = Horizontal(direction) ? 0 : 1;
  bool rev = Reversed(direction);
  auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* fill = fillRect.get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    if (rev)
      setAxis(lo, 1 - t);
    else
      setAxis(hi, t);
    // At t = 0.25 the fill spans 0..0.25, or 0.75..1 when reversed.
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    float at = rev ? 1 - t : t;
    setAxis(lo, at);
    setAxis(hi, at);
    handle->SetAnchors(lo, hi);
  }
}

void Slider::SetFromScreen(Vec2 screen) {
  // The track: the area the fill or the handle moves in, else the slider itself.
  UiRect track;
  const Transform* area = nullptr;
  // The parent is measured, since the fill's own extent changes with the value.
  if (RectTransform* fill = fillRect.get()) area = fill->transform().parent();
  if (!area)
    if (RectTransform* handle = handleRect.get()) area = handle->transform().parent();
  UiPlacement p;
  if (area && RectTransform::Locate(*area, p))
    track = p.screenRect();
  else if (auto* rt = GetComponent<RectTransform>())
    track = rt->screenRect();
  float t;
  if (Horizontal(direction))
    t = track.width > 0 ? (screen.x - track.x) / track.width : 0;
  else
    t = track.height > 0 ? 1 - (screen.y - track.y) / track.height : 0;  // screen y points down
  if (Reversed(direction)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // A scripted press gets the Selectable behaviour but leaves the value alone.
  if (e.button == 0 && !e.scripted && CanInteract()) SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.button == 0 && CanInteract()) SetFromScreen(e.position);
}

void Slider::OnEnable() {
  SelectableEnabled();
  Set(value_, false);
}

}  // namespace engine
