/*
 * Computes a grid cell for each active child with a RectTransform and moves it there.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void GridLayout::Arrange() {
  // Keeps the modulo and division below from a zero divisor.
  const int cols = std::max(columns, 1);
  int cell = 0;
  Transform& me = transform();
  for (int i = 0; i < me.childCount(); ++i) {
    Transform* child = me.GetChild(i);
    if (!child || !child->gameObject().activeSelf()) continue;
    auto* rect = child->gameObject().GetComponent<RectTransform>();
    if (!rect) continue;
    const int col = cell % cols;
    const int row = cell / cols;
    ++cell;
    const Vec2 pivot = rect->pivot();
    // With 100 by 100 cells, 3 columns, a centred pivot and no gaps, cell 4 is column 1, row 1 and
    // lands at (150, -150).
    const Vec2 target{padding.x + col * (cellSize.x + spacing.x) + pivot.x * cellSize.x,
                      -(padding.y + row * (cellSize.y + spacing.y) + (1 - pivot.y) * cellSize.y)};
    if (rect->anchorMin() != Vec2{0, 1} || rect->anchorMax() != Vec2{0, 1}) rect->SetAnchors({0, 1}, {0, 1});
    if (rect->anchoredPosition() != target) rect->SetAnchoredPosition(target);
  }
}

}  // namespace engine
