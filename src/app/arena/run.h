#pragma once
// One run of the desktop program over a prepared world: window or headless, with or without a
// script.
#include <string>
#include <string_view>

#include "app/arena/options.h"
#include "app/arena/script.h"
#include "engine/core/world.h"

namespace arena_app {

struct RunResult {
  bool started = false;  // false: the run could not begin (no display); error says why
  std::string error;     // why the run could not start, or which script line failed
};

// Loads `scene` and runs until the game quits, the window closes, the script ends or a stop
// signal arrives.
RunResult Run(engine::World& world, const Options& options, const std::string& scene, const Script* script);

// SIGINT and SIGTERM end the run after the current frame, so the summary is still printed.
void StopOnSignals();

// Key names the script's `key` command accepts.
bool IsKnownKey(std::string_view name);

}  // namespace arena_app
