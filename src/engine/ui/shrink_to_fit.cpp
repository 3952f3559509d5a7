/*
 * Works out the largest even scale at which a rectangle stays within its share of the parent, and
 * writes it as the local scale.
 */
#include "engine/ui/shrink_to_fit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float ShrinkToFit::ScaleFor(Vec2 size, Vec2 parent, Vec2 maxFraction, float maxScale) {
  float scale = maxScale;
  // A size of 400 in a parent of 300 with a fraction of 0.5 gives 150 / 400 = 0.375. An axis
  // without extent sets no limit.
  if (size.x > 0 && parent.x > 0) scale = std::min(scale, parent.x * maxFraction.x / size.x);
  if (size.y > 0 && parent.y > 0) scale = std::min(scale, parent.y * maxFraction.y / size.y);
  // The floor keeps the scale above zero.
  return std::max(scale, 0.01f);
}

void ShrinkToFit::Fit() {
  auto* rt = GetComponent<RectTransform>();
  Transform* parent = transform().parent();
  auto* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!rt || !parentRect) return;
  float scale = ScaleFor(rt->size(), parentRect->size(), maxFraction, maxScale);
  Vec3 now = transform().localScale();
  if (now.x != scale || now.y != scale) transform().SetLocalScale({scale, scale, now.z});
}

}  // namespace engine
