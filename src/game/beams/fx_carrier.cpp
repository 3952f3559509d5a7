/*
 * Looks the aim point up once at start, then turns toward its current position at every physics
 * step.
 */
#include "game/beams/fx_carrier.h"

#include "engine/core/world.h"

namespace game {

void fxCarrier::Start() {
  _aimPoint = world().FindWithTag("playerPoint");
  Aim();
}

void fxCarrier::FixedUpdate() { Aim(); }

void fxCarrier::Aim() {
  // With the aim point gone, the last rotation stays.
  if (engine::GameObject* point = _aimPoint.get()) transform().LookAt(point->transform().position());
}

void fxCarrier::mouseUp() { world().Destroy(gameObject()); }

bool fxCarrier::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "mouseUp") return false;
  mouseUp();
  return true;
}

}  // namespace game
