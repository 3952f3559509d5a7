/*
 * Plain arithmetic with no state: one pair of functions maps a cell index to a texture offset and
 * scale, and the others turn a play step into an index and a frame rate into a wait.
 */
#include "game/effects/sprite_sheet.h"

#include <algorithm>

namespace game {

engine::Vec2 SheetCellOffset(int index, int tilesX, int tilesY) {
  tilesX = std::max(tilesX, 1);
  tilesY = std::max(tilesY, 1);
  int row = index / tilesX;
  // On a 4 by 2 sheet index 5 lies in row 1, so x is 5/4 - 1 = 0.25 and y is 1 - 1/2 = 0.5.
  return {static_cast<float>(index) / static_cast<float>(tilesX) - static_cast<float>(row),
          1.0f - static_cast<float>(row) / static_cast<float>(tilesY)};
}

engine::Vec2 SheetCellScale(int tilesX, int tilesY) {
  return {1.0f / static_cast<float>(std::max(tilesX, 1)), 1.0f / static_cast<float>(std::max(tilesY, 1))};
}

int SheetForwardIndex(int step, int tilesX, int tilesY) {
  int count = std::max(tilesX, 1) * std::max(tilesY, 1);
  // On a 4 by 2 sheet step 0 gives 4, step 3 gives 7 and step 4 wraps to 0.
  return (std::max(tilesX, 1) + step) % count;
}

float SheetFrameWait(float fps, float multiplier) {
  float rate = fps * multiplier;
  return rate > 1e-6f ? 1.0f / rate : 0.0f;
}

float SheetFrameWaitAt(float fps, const engine::Curve& frameOverTime, float elapsed, float cycleLength) {
  // A cycle without length reads the curve at its start instead of dividing by zero.
  float cycle = cycleLength > 0 ? elapsed / cycleLength : 0;
  return SheetFrameWait(fps, frameOverTime.Evaluate(std::clamp(cycle, 0.0f, 1.0f)));
}

}  // namespace game
