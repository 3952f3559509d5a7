#include "game/controls/autoFireCD.h"

#include "engine/core/world.h"
#include "game/controls/ObjectsPooler.h"

namespace game {

void autoFireCD::begin() {
  // The point is taken at once: the arena manager looks for the next free point right after.
  if (engine::GameObject* point = autoFirePoint.get()) point->SetActive(false);
  StartRoutine(waitAutoCD());
}

engine::Routine autoFireCD::waitAutoCD() {
  co_await engine::WaitSeconds{autoCD};
  if (engine::GameObject* point = autoFirePoint.get()) point->SetActive(true);
  if (ObjectsPooler* pool = Pooler.get()) pool->ClearPool(ObjectToPool.get(), true);
  world().Destroy(gameObject());
}

}  // namespace game
