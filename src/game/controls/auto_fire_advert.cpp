#include "game/controls/auto_fire_advert.h"

#include "engine/core/world.h"

namespace game {

void RequestAutoFireAdvert(engine::World& world) {
  world.host().Call(kAutoFireAdvertCommand, kAutoFireAdvertType);
}

}  // namespace game
