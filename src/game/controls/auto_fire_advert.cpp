/*
 * Passes the advert type to the bridge's Control call; btncontrol runs this at every auto-fire
 * press.
 */
#include "game/controls/auto_fire_advert.h"

#include "engine/core/world.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"

namespace game {

void RequestAutoFireAdvert(engine::World& world) {
  ClientIdeSystem::Control(world, ClientIde::Native, kAutoFireAdvertType, true);
}

}  // namespace game
