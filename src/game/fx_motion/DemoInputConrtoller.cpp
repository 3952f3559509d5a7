/*
 * Finds the controller on the same object once, on waking, and later passes each key press on to
 * it; without an input service or a controller nothing happens.
 */
#include "game/fx_motion/DemoInputConrtoller.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/fx_motion/DemoPrefabController.h"

namespace game {

void DemoInputConrtoller::Awake() { _demoController = GetComponent<DemoPrefabController>(); }

void DemoInputConrtoller::Update() {
  const engine::Input* input = engine::Input::Of(world());
  if (!input || !input->GetKeyDown(SpaceButton)) return;
  if (DemoPrefabController* demo = _demoController.get()) demo->SelectNextPrefab();
}

}  // namespace game
