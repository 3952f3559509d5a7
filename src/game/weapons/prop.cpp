/*
 * Passes the prop's callbacks and its "mouseUp" message to the shared firing cycle, with the prop
 * as the kind.
 */
#include "game/weapons/prop.h"

#include "game/weapons/launcher_cycle.h"

namespace game {

void prop::Start() { LauncherCycle::Start(*this); }

void prop::FixedUpdate() { LauncherCycle::FixedUpdate(*this); }

void prop::mouseUp() { LauncherCycle::MouseUp(*this); }

bool prop::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "mouseUp") return false;
  mouseUp();
  return true;
}

}  // namespace game
