#pragma once
// The play scene "game" and the resources its behaviours load by path ("FX/coin").
#include "engine/core/world.h"

namespace content {

void RegisterGameScene(engine::World& world, int buildIndex);

}  // namespace content
