// The desktop program: the game in a window, or headless for tests and tools, optionally driven
// by a script, with a JSON summary of the run on standard output at the end.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/arena/desktop_host_answers.h"
#include "app/arena/input_checks.h"
#include "app/arena/options.h"
#include "app/arena/run.h"
#include "app/arena/script.h"
#include "app/arena/summary.h"
#include "content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;
constexpr int kExitBadArguments = 2;

// Messages quote names from the command line and the script: never raw control bytes.
void Complain(const std::string& message) { std::cerr << "arena: " << arena_app::TerminalSafe(message) << "\n"; }

int Refuse(const std::string& message) {
  Complain(message);
  return kExitBadArguments;
}

// The summary is the run's result: when it cannot be written (a full disk, a closed pipe) the
// run has not done its job.
bool PrintSummary(const nlohmann::json& summary) {
  std::cout << summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  return std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
}

std::string SceneList(const engine::SceneManager& scenes) {
  std::string list;
  for (const auto& s : scenes.registered()) list += (list.empty() ? "" : ", ") + s.name;
  return list.empty() ? "none" : list;
}

int RunProgram(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = arena_app::ParseOptions(args);
  if (!parsed.error.empty()) return Refuse(parsed.error + "\n" + arena_app::Usage());
  const arena_app::Options& options = parsed.options;
  if (options.help) {
    std::cout << arena_app::Usage();
    return kExitOk;
  }

  // Everything the run needs is checked before it starts.
  std::optional<arena_app::Script> script;
  if (!options.scriptFile.empty()) {
    std::string text, error;
    if (!arena_app::ReadScriptFile(options.scriptFile, text, error)) return Refuse(error);
    auto checked = arena_app::ParseScript(text, arena_app::IsKnownKey);
    if (!checked.error.empty()) return Refuse(options.scriptFile + ": " + checked.error);
    if (options.headless)
      for (const auto& c : checked.script.commands)
        if (c.kind == arena_app::CommandKind::Screenshot)
          return Refuse(options.scriptFile + ": line " + std::to_string(c.line) +
                        ": screenshot needs a window run (drop --headless)");
    script = std::move(checked.script);
  }
  engine::WorldOptions worldOptions;
  if (options.seed) worldOptions.seed = *options.seed;
  worldOptions.settingsPath = options.dataDir.empty() ? engine::Settings::DefaultPath("arena")
                                                      : options.dataDir + "/settings.db";
  if (!options.logFile.empty()) {
    // Log lines appended to the database would damage the player's progress.
    if (auto problem = arena_app::LogPathProblem(options.logFile, worldOptions.settingsPath); !problem.empty())
      return Refuse(problem + "; pick another log file");
    if (!engine::Log::SetFile(options.logFile)) return Refuse("cannot write the log file '" + options.logFile + "'");
  }
  engine::World world(worldOptions);
  if (!options.dataDir.empty() && !world.settings().persistent())
    return Refuse("cannot keep the stored settings in '" + options.dataDir + "'");
  world.screen().width = options.width;
  world.screen().height = options.height;

  content::ContentOptions::Of(world).dev = options.dev;
  // On the desktop the game's package identifier is a build setting of this program.
  engine::PlatformServices::Of(world).SetAppIdentifier(ARENA_PACKAGE_ID);
  content::RegisterAll(world);
  // The publisher's host, played by the desktop; its channel record may come from the data folder.
  arena_app::InstallDesktopHost(world, (options.dataDir.empty() ? std::string(".") : options.dataDir) + "/host_channel.json");
  std::string scene = options.scene.empty() ? world.scenes().NameOf(0) : options.scene;
  if (scene.empty()) return Refuse("no start-up scene is registered");
  if (!world.scenes().Has(scene))
    return Refuse("no scene named '" + scene + "' (scenes: " + SceneList(world.scenes()) + ")");

  arena_app::StopOnSignals();
  arena_app::RunResult result = arena_app::Run(world, options, scene, script ? &*script : nullptr);
  if (!result.started) {
    Complain(result.error);
    return kExitRunFailed;
  }
  const bool printed = PrintSummary(arena_app::RunSummary(world));
  if (!result.error.empty()) {
    Complain(result.error);
    return kExitRunFailed;
  }
  if (!printed) {
    Complain("cannot write the summary to standard output");
    return kExitRunFailed;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunProgram(argc, argv);
#ifdef __EMSCRIPTEN__
  // The loop waited for the browser's frames, so this return is no longer the runtime's own
  // end: say it, so that the page learns the exit status.
  emscripten_force_exit(status);
#endif
  return status;
}
