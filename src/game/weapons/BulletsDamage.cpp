#include "game/weapons/BulletsDamage.h"

#include "engine/core/world.h"

namespace game {

// The breakable on the other side reads Damage in this same contact delivery; the removal
// takes effect only at the end of the physics step, so either order of the two handlers holds.
void BulletsDamage::OnCollisionEnter(const engine::Collision&) { world().Destroy(gameObject()); }

}  // namespace game
