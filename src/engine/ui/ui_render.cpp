/*
 * Passes the interface's drawing calls on to Painter2D with their arguments unchanged.
 * AttachUiToRenderSystem registers a callback that wraps the painter it is given and runs PaintUi
 * through the wrapper.
 */
#include "engine/ui/ui_render.h"

#include "engine/core/world.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_system.h"

namespace engine {

void Painter2DUi::Quad(Vec2 min, Vec2 max, Color color, const std::shared_ptr<Texture>& texture, Vec2 uvMin,
                       Vec2 uvMax) {
  painter_.Rect(min, max, color, texture, uvMin, uvMax);
}

void Painter2DUi::Polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, Color color,
                          const std::shared_ptr<Texture>& texture) {
  painter_.Polygon(points, uvs, color, texture);
}

void Painter2DUi::Label(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color) {
  painter_.Text(utf8, min, max, style, color);
}

void Painter2DUi::LabelClipped(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color,
                               Vec2 clipMin, Vec2 clipMax) {
  // Without this override the base class would draw the text uncut.
  painter_.Text(utf8, min, max, style, color, Painter2D::Clip{clipMin, clipMax});
}

int AttachUiToRenderSystem(World& world) {
  auto* rs = world.GetSystem<RenderSystem>();
  if (!rs) return 0;
  // The callback captures nothing: world and painter arrive as arguments, and the adapter, which
  // holds the painter by reference, lives only for that call.
  return rs->AddPainter(
      [](World& w, Painter2D& painter) {
        Painter2DUi ui(painter);
        PaintUi(w, ui);
      },
      0);
}

}  // namespace engine
