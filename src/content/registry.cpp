#include "content/registry.h"

#include <algorithm>

#include "content/charselect_scene.h"
#include "content/effects_demo.h"
#include "content/engine_demo.h"
#include "content/game_scene.h"
#include "content/run_watch.h"
#include "game/arena/gameManage.h"
#include "game/menu/gameManage_charSelect.h"

namespace content {

void RegisterAll(engine::World& world) {
  // One line per scene or scene family, each with its build index. The engine demo stays last:
  // it takes the first free index, so it is the start-up scene only while nothing else is.
  // Start-up "ZPrivacyPolicy" (0), the loading scene (1), the menu, the play scene, then the
  // effects demo.
  RegisterStartupScenes(world);
  RegisterCharSelectScene(world, 2);
  RegisterGameScene(world, 3);
  RegisterEffectsDemo(world, 4);
  RegisterEngineDemo(world);
  RunWatch::Install(world);
  SummaryFields::Of(world).Add("coins_in_memory", [](engine::World& w) -> nlohmann::json {
    auto* manager = w.FindWithTag("gameManage");
    if (auto* play = manager ? manager->GetComponent<game::gameManage>() : nullptr) return play->coinCount;
    if (auto* menu = manager ? manager->GetComponent<game::gameManage_charSelect>() : nullptr) return menu->coinCount;
    return nlohmann::json();
  });
}

ContentOptions& ContentOptions::Of(engine::World& world) {
  if (auto* options = world.GetSystem<ContentOptions>()) return *options;
  return world.AddSystem<ContentOptions>();
}

SummaryFields& SummaryFields::Of(engine::World& world) {
  if (auto* fields = world.GetSystem<SummaryFields>()) return *fields;
  return world.AddSystem<SummaryFields>();
}

void SummaryFields::Add(std::string key, Field field) {
  if (field) entries_.push_back({std::move(key), std::move(field)});
}

void SummaryFields::Fill(engine::World& world, nlohmann::json& out) const {
  std::vector<std::string> filled;
  for (const Entry& e : entries_) {
    if (std::find(filled.begin(), filled.end(), e.key) != filled.end()) continue;
    nlohmann::json value = e.field(world);
    if (value.is_null()) continue;
    out[e.key] = std::move(value);
    filled.push_back(e.key);
  }
}

}  // namespace content
