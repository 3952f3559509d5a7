#include "content/publisher_objects.h"

#include "engine/core/world.h"
#include "content/registry.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/LanguageManager.h"
#include "game/publisher/Reklamy.h"

namespace content {

namespace {
// The layout the canvases were made for (landscape).
constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1080;
}  // namespace

void AddPublisherObjects(engine::World& world) {
  auto& receiver = world.CreateObject("ClientIdeMessage").AddComponent<game::ClientIdeMessage>();
  receiver.width = kDesignWidth;
  receiver.height = kDesignHeight;
  world.CreateObject("Reklamy").AddComponent<game::Reklamy>();
  auto& language = world.CreateObject("LanguageManager").AddComponent<game::LanguageManager>();
  language.initLanguage = ContentOptions::Of(world).language;
  language.eraseOnKeyR = ContentOptions::Of(world).dev;  // a player's keyboard never wipes progress
}

}  // namespace content
