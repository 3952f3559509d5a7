#pragma once
// Lays out the active children of its rectangle in a grid, row by row from the upper left, in
// sibling order. Inactive children take no cell, so activating a page of children fills the
// grid from its first cell. Runs every frame after game code (LateUpdate), so controls moved
// between lists or shown and hidden in a frame are in place for the next drawing and hit test.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GridLayout : public Behaviour<GridLayout> {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Vec2 padding{0, 0};  // from the upper-left corner of the rectangle
  int columns = 3;     // at least 1

  void LateUpdate() { Arrange(); }
  // Places the children now.
  void Arrange();
};

}  // namespace engine
