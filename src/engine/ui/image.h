#pragma once
// A picture or a plain colour rectangle; a Filled image shows only part of itself (a progress
// bar, a radial countdown).
#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Behaviour<Image>, public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

  Sprite sprite;  // no texture: plain colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360
  bool preserveAspect = false;

  // 0..1; only Filled images use it. Values outside are clamped.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);

  void Paint(UiPainter& painter, const UiPlacement& placement, const UiRect& clip) const override;
  // A filled image is hit only on its shown part.
  bool HitTest(const UiPlacement& placement, Vec2 screenPoint) const override;

 private:
  UiRect ShownRect(const UiRect& full) const;  // Horizontal / Vertical fill
  float fillAmount_ = 1.0f;
};

}  // namespace engine
