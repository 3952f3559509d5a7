/*
 * Passes the control's value on to the world's input system and keeps no copy; without an input
 * system it logs a warning and changes nothing.
 */
#include "game/weapons/UICompatibility.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void UICompatibility::SetCompatibility(bool value) {
  engine::Input* input = engine::Input::Of(world());
  if (!input) {
    engine::Log::Warning("UICompatibility: no input system to switch");
    return;
  }
  input->SetUiCompatibility(value);
}

}  // namespace game
