/*
 * Turns a key press into at most one erase per frame: a system kept in the world remembers the
 * frame of the last erase, so a second caller in that frame gets false.
 */
#include "game/arena/store_erase.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {
namespace {

// The frame of the last erase, one per world.
struct StoreErase : engine::System {
  long frame = -1;
};

}  // namespace

bool EraseStoreOnKeyR(engine::World& world) {
  engine::Input* input = engine::Input::Of(world);
  if (!input || !input->GetKeyDown("r")) return false;
  auto* erase = world.GetSystem<StoreErase>();
  if (!erase) erase = &world.AddSystem<StoreErase>();
  if (erase->frame == world.frameCount()) return false;
  erase->frame = world.frameCount();
  engine::Log::Info("已清除数据");
  world.settings().DeleteAll();
  return true;
}

}  // namespace game
