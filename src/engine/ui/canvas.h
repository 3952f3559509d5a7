#pragma once
// The root of a user interface drawn over the screen, and its scaler.
//
// A Canvas on an object makes that object's subtree a screen overlay (only root canvases count;
// a Canvas below another canvas is part of its parent's drawing). Canvases draw in the order of
// sortingOrder, then of creation; within one, parents draw before children and children in
// sibling order, so later-drawn controls are on top and receive the pointer first.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class World;

class Canvas : public Behaviour<Canvas> {
 public:
  int sortingOrder = 0;

  // Pixels per canvas unit: the CanvasScaler's factor when the object has one, else 1.
  float scaleFactor() const;
  // Screen size in pixels (World::screen()).
  Vec2 screenSize() const;
  // Size of the canvas rectangle in canvas units (screen size / scale factor).
  Vec2 size() const;
  // A root canvas (no Canvas on any parent).
  bool isRootCanvas() const;

  void OnEnable();
  void OnDisable();
};

// How the canvas scale follows the screen.
class CanvasScaler : public Behaviour<CanvasScaler> {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  // ConstantPixelSize: the factor itself.
  float scaleFactor = 1.0f;
  // ScaleWithScreenSize: the size the layout was made for, and how the scale follows the screen:
  // 0 follows the width, 1 the height, in between a geometric blend of the two
  // (scale = 2 ^ lerp(log2(w / refW), log2(h / refH), weight)).
  Vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0.0f;

  // The factor for a screen of that many pixels.
  float ScaleFor(Vec2 screenPixels) const;
};

}  // namespace engine
