#pragma once
// Everything the content layer offers to a program: its scenes (by name and build index), its
// resources loaded by path, and the values its scenes add to the run summary of the desktop
// program.
//
// Build index 0 is the start-up scene that a plain `arena` run opens. It belongs to the game's
// first scene; while the game's scenes are not registered, "engine-demo" takes index 0 and
// moves out of the way (to the first free index after the game's) once they are.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "game/publisher/Language.h"

namespace content {

// Registers every scene and resource builder of the content layer on `world`.
void RegisterAll(engine::World& world);

// Settings the program hands to the content before the first scene is built. Kept as a World
// system, so that every scene built in that world reads the same values.
class ContentOptions : public engine::System {
 public:
  // The world's options, added with the defaults on first use.
  static ContentOptions& Of(engine::World& world);

  // Developer builds: the scenes offer the buttons and keys that erase or grant progress.
  bool dev = false;
  // The language of the publisher's screens for the run.
  game::Language language = game::Language::Chinese;
};

// Values a scene adds to the run summary, by key (e.g. "coins_in_memory" read from the scene's
// manager). A field returns null when the current scene has nothing to say; with several fields
// of one key, the first that has a value wins. Kept as a World system so that it lives and dies
// with the world it describes.
class SummaryFields : public engine::System {
 public:
  using Field = std::function<nlohmann::json(engine::World&)>;

  // The world's summary fields, added on first use.
  static SummaryFields& Of(engine::World& world);

  void Add(std::string key, Field field);
  // Writes every field that has a value into `out` (an object); keys already in `out` are
  // overwritten only by a value.
  void Fill(engine::World& world, nlohmann::json& out) const;

 private:
  struct Entry {
    std::string key;
    Field field;
  };
  std::vector<Entry> entries_;
};

}  // namespace content
