/*
 * Gives graphics their default hit area, the whole placed screen rectangle.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine {

bool Graphic::HitTest(const UiPlacement& placement, Vec2 screenPoint) const {
  return placement.screenRect().Contains(screenPoint);
}

}  // namespace engine
