/*
 * Stretches a rectangle over its parent and pulls each side in by the world's safe inset plus a
 * margin.
 */
#include "engine/ui/safe_area.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

SafeInsets& SafeInsets::Of(World& world) {
  if (auto* insets = world.GetSystem<SafeInsets>()) return *insets;
  return world.AddSystem<SafeInsets>();
}

void SafeArea::Fit() {
  auto* rt = GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!rt || !canvas) return;
  float perPixel = 1.0f / canvas->scaleFactor();
  const SafeInsets& in = SafeInsets::Of(world());
  // Insets are pixels and the margin is canvas units: 60 pixels at scale factor 2 with margin 10
  // give 40. The upper offsets are negative to point inward.
  Vec2 lower{in.left * perPixel + margin, in.bottom * perPixel + margin};
  Vec2 upper{-(in.right * perPixel + margin), -(in.top * perPixel + margin)};
  if (rt->anchorMin() != Vec2{0, 0} || rt->anchorMax() != Vec2{1, 1}) rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsets(lower, upper);
}

}  // namespace engine
