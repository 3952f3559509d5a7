#include "app/arena/run.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "app/arena/script_runner.h"
#include "engine/audio/audio.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_services.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_render.h"

namespace arena_app {
namespace {

volatile std::sig_atomic_t gStopRequested = 0;

void OnStopSignal(int) { gStopRequested = 1; }

// The input and interface side of the script commands.
class AppActions : public ScriptActions {
 public:
  AppActions(engine::World& world, engine::Application& app) : world_(world), app_(app) {}
  void PointerDown(engine::Vec2 p) override { input().FeedMouseDown(p); }
  void PointerMove(engine::Vec2 p) override { input().FeedMouseMove(p); }
  void PointerUp(engine::Vec2 p) override { input().FeedMouseUp(p); }
  void KeyDown(std::string_view name) override {
    // The window's own F3 goes to the overlay as well, so a scripted "key f3" shows it too.
    if (name == "f3" || name == "F3") app_.overlay().Toggle();
    input().FeedKeyDown(name);
  }
  void KeyUp(std::string_view name) override { input().FeedKeyUp(name); }
  bool Click(std::string_view path, int index, std::string& error) override {
    engine::GameObject* control = engine::EventSystem::FindControl(world_, path, index);
    if (!control) {
      int count = engine::EventSystem::CountControls(world_, path);
      error = count == 0 ? "found no active control '" + std::string(path) + "'"
                         : "found only " + std::to_string(count) + " active control" + (count == 1 ? "" : "s") +
                               " '" + std::string(path) + "', not " + std::to_string(index);
      return false;
    }
    if (engine::EventSystem::Install(world_).Click(*control)) return true;
    error = "could not click '" + std::string(path) + "'";
    return false;
  }
  bool Screenshot(const std::string& file, std::string& error) override {
    if (app_.Screenshot(file)) return true;
    error = "could not save '" + file + "'";
    return false;
  }

 private:
  engine::Input& input() { return engine::Input::Install(world_); }
  engine::World& world_;
  engine::Application& app_;
};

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
  // A page draws on its canvas through the emscripten driver.
  bool realDisplay = driver == "x11" || driver == "wayland" || driver == "KMSDRM" || driver == "emscripten";
  if (!realDisplay && !(asked && driver == asked)) {
    error = "no display (DISPLAY is not set or no display answers);" + std::string(hint);
    return false;
  }
  return true;
}

}  // namespace

RunResult Run(engine::World& world, const Options& options, const std::string& scene, const Script* script) {
  RunResult result;
  if (!options.headless && !HaveDisplay(result.error)) return result;

  // Input and the event system come first, so the scene's controls find them when they start.
  engine::EventSystem::Install(world);
  // Going to the background and quitting are told to the game, which stores what it keeps in memory.
  engine::AppEvents::Install(world);
  engine::ApplicationOptions appOptions;
  appOptions.headless = options.headless;
  appOptions.width = options.width;
  appOptions.height = options.height;
  appOptions.steadyFrames = options.steady;
  engine::Application app(world, appOptions);
  if (!app.Open(result.error)) {
    if (!options.headless) result.error += "; use --headless to run without a window";
    return result;
  }
  engine::AttachUiToRenderSystem(world);
  auto& audio = engine::Audio::Of(world);
  if (!options.headless) audio.OpenDevice();  // without a device the sounds keep their headless bookkeeping
  // Links open in the desktop's browser in window runs; headless runs only record them.
  if (!options.headless) engine::PlatformServices::Of(world).SetUrlOpener(std::make_unique<engine::SystemUrlOpener>());
  if (!world.scenes().LoadSceneNow(scene)) {
    result.error = "the scene '" + scene + "' could not be built";
    return result;
  }
  result.started = true;
  engine::Log::Info("arena: scene '", scene, "', ", options.headless ? "headless" : "window", ", ",
                    world.screen().width, "x", world.screen().height);

  AppActions actions(world, app);
  std::optional<ScriptRunner> runner;
  if (script) runner.emplace(*script, world, actions);
  app.Run([&] { return !gStopRequested && (!runner || runner->BeforeFrame()); });
  if (runner && runner->failed()) result.error = runner->error();
  return result;
}

void StopOnSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool IsKnownKey(std::string_view name) { return engine::Input::IsKeyName(name); }

}  // namespace arena_app
