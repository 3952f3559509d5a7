#pragma once
// How the desktop program's development host answers the game's host commands, as the
// publisher's host application would: rewarded videos through a visible stand-in, the channel
// record, the privacy policy text, the shortcut questions and the content-package paths.
#include <string>

#include "engine/core/world.h"

namespace arena_app {

// The channel record comes from `channelFile` when it holds a JSON object, else from the
// built-in default.
void InstallDesktopHost(engine::World& world, const std::string& channelFile);

}  // namespace arena_app
