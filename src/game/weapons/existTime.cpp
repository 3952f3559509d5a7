#include "game/weapons/existTime.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/weapons/projectile_kinds.h"

namespace game {

void existTime::Start() {
  engine::GameObject& self = gameObject();
  if (ReturnKnifeAfter(self, eTime)) return;  // a knife belongs to the pool: it goes back there
  world().Destroy(self, eTime);
}

}  // namespace game
