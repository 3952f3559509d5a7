/*
 * Summons a tank when the placed object starts, and destroys that object on the mouseUp message.
 * The two steps are independent: the tank is a separate instance and outlives its placeholder. The
 * new tank is also passed to the pool, if there is one.
 */
#include "game/weapons/atkTankGun.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/controls/ObjectsPooler.h"

namespace game {

void atkTankGun::Start() {
  engine::World& w = world();
  if (w.FindWithTag("atkTank")) return;  // one tank at a time
  engine::GameObject* spawn = w.FindWithTag("tankPoint");
  // The resource is loaded only when a spawn point exists, so the one null check below covers both
  // failures.
  engine::GameObject* tank = spawn ? w.LoadResource("atkTank") : nullptr;
  if (!tank) {
    engine::Log::Warning("atkTankGun: no tankPoint or no resource atkTank; no tank");
    return;
  }
  engine::GameObject& copy = w.Instantiate(*tank, spawn->transform().position(), spawn->transform().rotation());
  if (ObjectsPooler* pool = Pooler.get()) pool->StartPoolStandart(&copy);
}

void atkTankGun::mouseUp() { world().Destroy(gameObject()); }

bool atkTankGun::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "mouseUp") return false;
  mouseUp();
  return true;
}

void atkTankGun::VisitRefs(engine::RefVisitor& visit) { visit(Pooler); }

}  // namespace game
