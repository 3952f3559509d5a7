#pragma once
// A slider: a value between minValue and maxValue, set by code or by pressing and dragging along
// it. With wholeNumbers the fraction is dropped (7.9 stores 7). onValueChanged runs when the
// stored value changes.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Behaviour<Slider>, public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  // Optional visuals: the fill stretches from the start to the value, the handle sits at it.
  // Both are placed by their anchors inside their parents.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Changing the range or wholeNumbers re-applies the limits to the value (and notifies).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 along the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

  void OnEnable();
  void OnDisable() { SelectableDisabled(); }
  void VisitRefs(RefVisitor& visit) override {
    Behaviour::VisitRefs(visit);
    VisitSelectableRefs(visit);
    visit(fillRect, handleRect, onValueChanged);
  }

 protected:
  Component& self() override { return *this; }

 private:
  float Limit(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromScreen(Vec2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

}  // namespace engine
