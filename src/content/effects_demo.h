#pragma once
// "effects-demo": the game's effect helpers one at a time on a small stage. Space shows the next
// effect; dragging with the right mouse button orbits the camera and the wheel moves it nearer.
#include "engine/core/world.h"

namespace content {

inline constexpr const char* kEffectsDemoScene = "effects-demo";

void RegisterEffectsDemo(engine::World& world, int buildIndex);

}  // namespace content
