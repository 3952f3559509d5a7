#include "app/arena/run.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "app/arena/script_runner.h"
#include "engine/core/log.h"

namespace arena_app {
namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

volatile std::sig_atomic_t gStopRequested = 0;

void OnStopSignal(int) { gStopRequested = 1; }

// The input and interface side of the script commands.
class WorldActions : public ScriptActions {
 public:
  explicit WorldActions(engine::World& world) : world_(world) {}
  void PointerDown(engine::Vec2) override { MissingInput(); }
  void PointerMove(engine::Vec2) override { MissingInput(); }
  void PointerUp(engine::Vec2) override { MissingInput(); }
  void KeyDown(std::string_view) override { MissingInput(); }
  void KeyUp(std::string_view) override {}
  bool Click(std::string_view, int, std::string& error) override {
    error = "needs the user interface, which this build does not have yet";
    return false;
  }
  bool Screenshot(const std::string&, std::string& error) override {
    error = "needs a window run";
    return false;
  }

 private:
  void MissingInput() { engine::Log::Warning("script: this build has no input system; the command is ignored"); }
  engine::World& world_;
};

RunResult RunHeadless(engine::World& world, const std::string& scene, const Script* script) {
  RunResult result;
  if (!world.scenes().LoadSceneNow(scene)) {
    result.error = "the scene '" + scene + "' could not be built";
    return result;
  }
  result.started = true;
  engine::Log::Info("arena: scene '", scene, "', headless, ", world.screen().width, "x", world.screen().height);
  WorldActions actions(world);
  std::optional<ScriptRunner> runner;
  if (script) runner.emplace(*script, world, actions);
  while (!gStopRequested && !world.quitRequested()) {
    if (runner && !runner->BeforeFrame()) break;
    world.Step(kHeadlessFrame);
  }
  if (runner && runner->failed()) result.error = runner->error();
  return result;
}

// Without a display there is no window: say so before anything runs. SDL falls back to its
// offscreen driver when no display answers; that driver counts only when asked for by name
// (SDL_VIDEODRIVER=offscreen draws without any X server).
bool HaveDisplay(std::string& error) {
  const char* hint = " use --headless to run without a window";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ");" + hint;
    return false;
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool realDisplay = driver == "x11" || driver == "wayland" || driver == "KMSDRM";
  if (!realDisplay && !(asked && driver == asked)) {
    error = "no display (DISPLAY is not set or no display answers);" + std::string(hint);
    return false;
  }
  return true;
}

}  // namespace

RunResult Run(engine::World& world, const Options& options, const std::string& scene, const Script* script) {
  if (options.headless) return RunHeadless(world, scene, script);
  RunResult result;
  if (!HaveDisplay(result.error)) return result;
  result.error = "window runs need the drawing backend, which this build does not have yet; use --headless";
  return result;
}

void StopOnSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool IsKnownKey(std::string_view name) {
  static constexpr std::string_view kNamed[] = {"space", "return", "enter", "escape", "tab", "backspace",
                                                "left", "right", "up", "down", "left shift", "right shift"};
  if (name.size() == 1) {
    char c = name[0];
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  }
  if (name.size() >= 2 && name[0] == 'f') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12;
  }
  for (auto k : kNamed)
    if (k == name) return true;
  return false;
}

}  // namespace arena_app
