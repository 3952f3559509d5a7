#pragma once
// Where a frame of a sprite sheet sits: the texture offset and scale that show cell `index` of a
// sheet of tilesX by tilesY cells. Both sheet animations and the code that paints sheets use it,
// so a painted sheet plays in the order it was painted.
#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace game {

// With r = index div tilesX: (index / tilesX - r, 1 - r / tilesY). With a repeating texture an
// offset of 1 wraps to 0. Fewer than one column or row counts as one.
engine::Vec2 SheetCellOffset(int index, int tilesX, int tilesY);
engine::Vec2 SheetCellScale(int tilesX, int tilesY);

// The index the forward play shows at its `step`-th frame (0 = first): it starts one past
// tilesX - 1 and wraps at tilesX * tilesY.
int SheetForwardIndex(int step, int tilesX, int tilesY);

// Seconds to the next frame at `fps` frames per second scaled by the curve value `multiplier`;
// 0 or less when the rate is not positive (the animation holds its frame).
float SheetFrameWait(float fps, float multiplier);
// The same wait `elapsed` seconds into a cycle of `cycleLength` seconds, the multiplier read from
// `frameOverTime` at the cycle's normalised time (0..1).
float SheetFrameWaitAt(float fps, const engine::Curve& frameOverTime, float elapsed, float cycleLength);

}  // namespace game
