#pragma once
// "engine-demo": one screen that shows what the engine draws and how its interface behaves.
#include "engine/core/world.h"

namespace content {

inline constexpr const char* kEngineDemoScene = "engine-demo";

// Registers the scene at the first free build index (0 while no other scene is registered).
void RegisterEngineDemo(engine::World& world);

// Builds the scene's objects into the current scene.
void BuildEngineDemo(engine::World& world);

}  // namespace content
