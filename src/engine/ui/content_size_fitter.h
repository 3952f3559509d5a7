#pragma once
// Sizes its rectangle to the preferred size of the Text on the same object (a long text inside a
// scroll view grows its content rectangle). Runs after game code every frame (LateUpdate) and on
// request, so a text set in a frame has its size before it is drawn and hit-tested.
#include "engine/core/component.h"

namespace engine {

class ContentSizeFitter : public Behaviour<ContentSizeFitter> {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::PreferredSize;

  void LateUpdate() { Fit(); }
  void OnEnable() { Fit(); }
  // Applies the preferred size now.
  void Fit();
};

}  // namespace engine
