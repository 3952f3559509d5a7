// The desktop program: the game in a window, or headless for tests and tools, optionally driven
// by a script, with a JSON summary of the run on standard output at the end.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/arena/desktop_host_answers.h"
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

int Refuse(const std::string& message) {
  std::cerr << "arena: " << message << "\n";
  return kExitBadArguments;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return !in.bad();
}

std::string SceneList(const engine::SceneManager& scenes) {
  std::string list;
  for (const auto& s : scenes.registered()) list += (list.empty() ? "" : ", ") + s.name;
  return list.empty() ? "none" : list;
}

}  // namespace

int main(int argc, char** argv) {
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
    std::string text;
    if (!ReadFile(options.scriptFile, text)) return Refuse("cannot read the script '" + options.scriptFile + "'");
    auto checked = arena_app::ParseScript(text, arena_app::IsKnownKey);
    if (!checked.error.empty()) return Refuse(options.scriptFile + ": " + checked.error);
    if (options.headless)
      for (const auto& c : checked.script.commands)
        if (c.kind == arena_app::CommandKind::Screenshot)
          return Refuse(options.scriptFile + ": line " + std::to_string(c.line) +
                        ": screenshot needs a window run (drop --headless)");
    script = std::move(checked.script);
  }
  if (!options.logFile.empty() && !engine::Log::SetFile(options.logFile))
    return Refuse("cannot write the log file '" + options.logFile + "'");

  engine::WorldOptions worldOptions;
  if (options.seed) worldOptions.seed = *options.seed;
  worldOptions.settingsPath = options.dataDir.empty() ? engine::Settings::DefaultPath("arena")
                                                      : options.dataDir + "/settings.db";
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
    std::cerr << "arena: " << result.error << "\n";
    return kExitRunFailed;
  }
  std::cout << arena_app::RunSummary(world).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << std::endl;
  if (!result.error.empty()) {
    std::cerr << "arena: " << result.error << "\n";
    return kExitRunFailed;
  }
  return kExitOk;
}
