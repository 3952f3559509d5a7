#pragma once
// How the interface draws, without knowing the graphics backend: every Graphic paints through a
// UiPainter. Painter2DUi (ui_render.h) forwards to the render system's Painter2D; tests use a
// recorder. All coordinates are screen pixels, origin top-left, y down.
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/text.h"

namespace engine {

class Texture;
class World;

class UiPainter {
 public:
  virtual ~UiPainter() = default;
  // Axis-aligned quad; null texture: plain colour. uv v points down.
  virtual void Quad(Vec2 min, Vec2 max, Color color, const std::shared_ptr<Texture>& texture, Vec2 uvMin,
                    Vec2 uvMax) = 0;
  // Convex polygon, one uv per point.
  virtual void Polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, Color color,
                       const std::shared_ptr<Texture>& texture) = 0;
  // Text laid out in the box [min, max]; style.pixelSize is already in screen pixels.
  virtual void Label(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color) = 0;
  // The same, with only the part inside [clipMin, clipMax] drawn (a text in a scroll view). A
  // painter that cannot cut glyphs draws the whole text.
  virtual void LabelClipped(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color,
                            Vec2 clipMin, Vec2 clipMax) {
    (void)clipMin;
    (void)clipMax;
    Label(utf8, min, max, style, color);
  }
};

// Draws every active root canvas of the world, in drawing order.
void PaintUi(World& world, UiPainter& painter);

}  // namespace engine
