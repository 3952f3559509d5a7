#pragma once
// Attack objects and projectiles whose behaviours arrive later (the knife, the tank and tank gun,
// breakable thrown objects, the effect-projectile scripts). The pool and the touch controller ask
// about them only here; until a class exists its query answers "not this kind", so the branch
// that needs it is skipped. Filling in one function is all that adding the class takes here.
namespace engine {
class GameObject;
}

namespace game {

class ObjectsPooler;

// The `atkTank` attack object: hands it the pool and yields its projectile template, or null
// when the object carries none.
engine::GameObject* HandPoolToTank(engine::GameObject& weapon, ObjectsPooler& pool);
// The `atkTankGun` of a template: gives it the pool; false when the template carries none.
bool HandPoolToTankGun(engine::GameObject& weapon, ObjectsPooler& pool);
// Runs a recycled knife's start-up routine again; false when the object is no knife.
bool RestartKnife(engine::GameObject& knife);
// Pool reset of a knife: hit flag cleared, detached, body dynamic again; false when no knife.
bool ResetKnife(engine::GameObject& knife);
// The effect-projectile scripts that attach particle effects as children (Vardel, Keswin).
bool CarriesChildEffectScript(const engine::GameObject& obj);

}  // namespace game
