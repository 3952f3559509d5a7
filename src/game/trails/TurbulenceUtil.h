#pragma once
// The drift of a trail point in one frame: Perlin noise pushes each axis by up to ±height/2,
// sampled from the other two axes shifted by frame time × speed, and gravity pulls it down.
// The push is per frame, not per second: a trail drifts faster at a higher frame rate.
#include "engine/core/math.h"

namespace game {

struct TurbulenceUtil {
  // `scale` is accepted and not used. `frameTime` is the frame's length in seconds.
  static engine::Vec3 Calc(engine::Vec3 position, float speed, float scale, float height, float gravity, float frameTime);
};

}  // namespace game
