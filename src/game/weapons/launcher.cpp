/*
 * Forwards the engine callbacks and the "mouseUp" message of a launcher to the shared firing
 * cycle, casting to the concrete kind so that the cycle can pick its steps at compile time.
 */
#include "game/weapons/launcher.h"

#include "game/weapons/bow.h"
#include "game/weapons/gun.h"
#include "game/weapons/launcher_cycle.h"
#include "game/weapons/prop.h"

namespace game {

template <class Kind>
void Launcher<Kind>::Start() {
  LauncherCycle::Start(static_cast<Kind&>(*this));
}

template <class Kind>
void Launcher<Kind>::FixedUpdate() {
  LauncherCycle::FixedUpdate(static_cast<Kind&>(*this));
}

template <class Kind>
void Launcher<Kind>::mouseUp() {
  LauncherCycle::MouseUp(static_cast<Kind&>(*this));
}

template <class Kind>
bool Launcher<Kind>::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "mouseUp") return false;
  mouseUp();
  return true;
}

// The member bodies are visible only here, so a kind without its own line fails to link.
template class Launcher<bow>;
template class Launcher<gun>;
template class Launcher<prop>;

}  // namespace game
