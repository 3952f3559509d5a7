/*
 * Forwards a bow's start, its physics steps and the mouseUp message to LauncherCycle, which works
 * on the bow passed to it.
 */
#include "game/weapons/bow.h"

#include "game/weapons/launcher_cycle.h"

namespace game {

void bow::Start() { LauncherCycle::Start(*this); }

void bow::FixedUpdate() { LauncherCycle::FixedUpdate(*this); }

void bow::mouseUp() { LauncherCycle::MouseUp(*this); }

bool bow::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "mouseUp") return false;
  mouseUp();
  return true;
}

}  // namespace game
