#pragma once
// The effect-projectile scripts that attach their particle effects as children of the
// projectile (Vardel, Keswin): the pool's reset removes those children.
namespace engine {
class GameObject;
}

namespace game {

bool CarriesChildEffectScript(const engine::GameObject& obj);

}  // namespace game
