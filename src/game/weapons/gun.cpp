/*
 * Hands a gun's start, fixed step and mouseUp to LauncherCycle; the "mouseUp" message ends in the
 * same call.
 */
#include "game/weapons/gun.h"

#include "game/weapons/launcher_cycle.h"

namespace game {

void gun::Start() { LauncherCycle::Start(*this); }

void gun::FixedUpdate() { LauncherCycle::FixedUpdate(*this); }

void gun::mouseUp() { LauncherCycle::MouseUp(*this); }

bool gun::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "mouseUp") return false;
  mouseUp();
  return true;
}

}  // namespace game
