/*
 * Computes a trail point's position one frame later; storing the result is left to the caller.
 */
#include "game/trails/TurbulenceUtil.h"

#include "engine/core/noise.h"

namespace game {

engine::Vec3 TurbulenceUtil::Calc(engine::Vec3 position, float speed, float scale, float height, float gravity,
                                  float frameTime) {
  (void)scale;
  const float s = frameTime * speed;
  const engine::Vec3 p = position;  // every sample reads the incoming position
  // A sample of 0.75 with height 2 pushes by 0.5; a sample of 0.5 does not push at all.
  return {p.x + (engine::PerlinNoise(p.y + s, p.z + s) - 0.5f) * height,
          p.y + (engine::PerlinNoise(p.x + s, p.z + s) - 0.5f) * height - gravity,
          p.z + (engine::PerlinNoise(p.x + s, p.y + s) - 0.5f) * height};
}

}  // namespace game
