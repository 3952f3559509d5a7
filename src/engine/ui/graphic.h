#pragma once
// Drawable controls (Image, Text) share Graphic: a colour and whether they catch the pointer.
// Graphic is a mix-in next to Behaviour<T>; find it with GetComponent<Graphic>().
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Texture;
class UiPainter;
struct UiPlacement;
struct UiRect;

// A picture for the interface: a texture and the part of it to show (uv, v down).
struct Sprite {
  std::shared_ptr<Texture> texture;
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  std::string name;
  explicit operator bool() const { return texture != nullptr; }
  bool operator==(const Sprite& o) const {
    return texture == o.texture && uvMin == o.uvMin && uvMax == o.uvMax;
  }
};

class Graphic {
 public:
  virtual ~Graphic() = default;

  Color color = Color::White();
  // Whether the event system can hit it (a label over a button usually can: the hit then goes up
  // to the button).
  bool raycastTarget = true;

  // The transition colour of a Button or Slider multiplies `color` when drawn; it never
  // changes `color` itself.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  Color drawColor() const { return color * tint_; }

  // Draws into `painter` at `placement`, clipped to `clip` (screen pixels).
  virtual void Paint(UiPainter& painter, const UiPlacement& placement, const UiRect& clip) const = 0;
  // Whether a screen point inside the rectangle counts as a hit (all of it by default).
  virtual bool HitTest(const UiPlacement& placement, Vec2 screenPoint) const;

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
