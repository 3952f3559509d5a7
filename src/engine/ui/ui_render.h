#pragma once
// Connects the interface to the render system: the interface is drawn through Painter2D after the
// cameras. Headless worlds without a RenderSystem need none of this.
#include "engine/ui/ui_painter.h"

namespace engine {

class Painter2D;
class World;

// Forwards UiPainter calls to a Painter2D.
class Painter2DUi final : public UiPainter {
 public:
  explicit Painter2DUi(Painter2D& p) : painter_(p) {}
  void Quad(Vec2 min, Vec2 max, Color color, const std::shared_ptr<Texture>& texture, Vec2 uvMin,
            Vec2 uvMax) override;
  void Polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, Color color,
               const std::shared_ptr<Texture>& texture) override;
  void Label(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color) override;
  void LabelClipped(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color, Vec2 clipMin,
                    Vec2 clipMax) override;

 private:
  Painter2D& painter_;
};

// Registers the interface painter with the world's RenderSystem (order 0: before the debug
// overlay). Returns the painter id, or 0 when the world has no RenderSystem.
int AttachUiToRenderSystem(World& world);

}  // namespace engine
