#include "content/registry.h"

#include <algorithm>

#include "content/engine_demo.h"

namespace content {

void RegisterAll(engine::World& world) {
  // One line per scene or scene family; each picks its own build index.
  RegisterEngineDemo(world);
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
