/*
 * Walks the world's canvases in drawing order and lets each enabled graphic paint itself with its
 * object's placement and clip.
 */
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_tree.h"

namespace engine {

void PaintUi(World& world, UiPainter& painter) {
  static thread_local std::vector<Canvas*> canvases;  // kept between frames: no allocation per frame
  auto visit = [&](GameObject& go, const UiPlacement& placement, const UiRect& clip) {
    // Nothing inside an empty clip could show, so the components are not even looked at.
    if (clip.empty()) return;
    for (const auto& c : go.components()) {
      if (!c->enabled()) continue;
      if (auto* g = ui_detail::AsGraphic(c.get())) g->Paint(painter, placement, clip);
    }
  };
  ui_detail::WalkWorld(world, canvases, visit);
}

}  // namespace engine
