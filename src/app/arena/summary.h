#pragma once
// The one JSON object the desktop program prints at the end of a run.
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace arena_app {

// scene, frames, game_time, coins_in_memory (null without a scene manager), stored (every stored
// setting), objects_alive, host_commands (every command sent, in order), plus whatever the
// content's summary fields add.
nlohmann::json RunSummary(engine::World& world);

}  // namespace arena_app
