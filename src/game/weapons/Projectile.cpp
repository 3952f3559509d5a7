/*
 * Counts frame time down from 5; the update after the one that uses it up destroys the object.
 */
#include "game/weapons/Projectile.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game {

void Projectile::Start() { timer = 5; }

void Projectile::Update() {
  if (timer > 0) {
    timer -= world().deltaTime();
    return;
  }
  world().Destroy(gameObject());
}

}  // namespace game
