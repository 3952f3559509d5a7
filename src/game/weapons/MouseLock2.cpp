/*
 * Hides the cursor again on every update, and does nothing while the world has no input system.
 */
#include "game/weapons/MouseLock2.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void MouseLock2::Update() {
  if (engine::Input* input = engine::Input::Of(world())) input->SetCursorVisible(false);
}

}  // namespace game
