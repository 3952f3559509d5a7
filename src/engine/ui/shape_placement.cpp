/*
 * Chooses one of two stored placements by the screen's aspect and writes it to the object's
 * RectTransform.
 */
#include "engine/ui/shape_placement.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {

const AspectLayout::Placement& AspectLayout::Current() const {
  const Screen& s = world().screen();
  // A height of zero counts as wide and never reaches the division; 1920x1080 gives 1.78, wide
  // when switchAspect is 1.
  bool isWide = s.height <= 0 || static_cast<float>(s.width) / static_cast<float>(s.height) >= switchAspect;
  return isWide ? wide : tall;
}

void AspectLayout::Apply() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Placement& p = Current();
  if (rt->anchorMin() != p.anchorMin || rt->anchorMax() != p.anchorMax) rt->SetAnchors(p.anchorMin, p.anchorMax);
  rt->SetOffsets(p.offsetMin, p.offsetMax);
}

}  // namespace engine
