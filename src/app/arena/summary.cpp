/*
 * Gathers the world's state at the moment of the call into one JSON object. RunSummary writes its
 * own keys first, with two helpers for the settings and host commands, and then hands the object
 * to the content's SummaryFields if the world has that system.
 */
#include "app/arena/summary.h"

#include "content/registry.h"
#include "engine/platform/platform_services.h"

namespace arena_app {
namespace {

nlohmann::json StoredSettings(const engine::Settings& settings) {
  // A default json value is null; starting from object() prints {} when nothing is stored.
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& e : settings.All()) {
    if (e.isText)
      stored[e.key] = e.textValue;
    else
      stored[e.key] = e.intValue;
  }
  return stored;
}

nlohmann::json HostCommands(const engine::Host& host) {
  nlohmann::json commands = nlohmann::json::array();
  for (const auto& c : host.commands()) commands.push_back({{"method", c.method}, {"text", c.text}});
  return commands;
}

}  // namespace

nlohmann::json RunSummary(engine::World& world) {
  nlohmann::json summary = nlohmann::json::object();
  summary["scene"] = world.scenes().activeScene().name;
  summary["frames"] = world.frameCount();
  summary["game_time"] = world.timeAsDouble();
  summary["coins_in_memory"] = nullptr;
  summary["stored"] = StoredSettings(world.settings());
  summary["objects_alive"] = world.liveObjectCount();
  summary["host_commands"] = HostCommands(world.host());
  // Without this system the key is left out, not set to null.
  if (auto* platform = world.GetSystem<engine::PlatformServices>()) summary["opened_links"] = platform->openedUrls();
  if (auto* fields = world.GetSystem<content::SummaryFields>()) fields->Fill(world, summary);
  return summary;
}

}  // namespace arena_app
