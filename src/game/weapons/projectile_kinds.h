#pragma once
// The one place where launchers and projectiles ask about the projectile kinds with behaviours
// of their own: the knife, breakable thrown objects (`destruction`) and the effect-projectile
// scripts (Vardel, Keswin, Dorvat), so that the pool and the launchers need not know each class.
namespace engine {
class GameObject;
struct Collision;
}  // namespace engine

namespace game {

bool CarriesKnife(const engine::GameObject& obj);
bool CarriesDestruction(const engine::GameObject& obj);

// A knife goes back to the pool on its arena manager's object after `seconds`.
// Returns false (and does nothing) when `obj` is not a knife.
bool ReturnKnifeAfter(engine::GameObject& obj, float seconds);

// A breakable projectile puts its pieces back together and arms itself again before a shot
// (RestoreTransofrmsOfChildObjects, then rearm). Returns false when `obj` is not breakable.
bool RearmBreakable(engine::GameObject& obj);

// StartParticle on every effect-projectile script of `obj`, in the order Vardel, Keswin, Dorvat.
void StartEffectParticles(engine::GameObject& obj);
// Hands a contact to the first effect-projectile script of `obj`; false when it carries none.
bool HandContactToEffectScript(engine::GameObject& obj, const engine::Collision& collision);
// The effect-projectile scripts that hang particle effects under their bullet (Vardel, Keswin).
bool CarriesChildEffectScript(const engine::GameObject& obj);

}  // namespace game
