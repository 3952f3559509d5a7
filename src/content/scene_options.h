#pragma once
// Choices the program makes for the content's scenes before it loads one, kept on the world so
// that every scene built in it sees them. A scene reads them when it is built.
#include "engine/core/world.h"

namespace content {

class SceneOptions : public engine::System {
 public:
  // The world's scene options, added with their defaults on first use.
  static SceneOptions& Of(engine::World& world) {
    if (auto* options = world.GetSystem<SceneOptions>()) return *options;
    return world.AddSystem<SceneOptions>();
  }

  // Developer buttons in the play scene (a free unlock of every attack object). A player's
  // build leaves them out: they would empty the coin economy.
  bool developerButtons = false;
};

}  // namespace content
