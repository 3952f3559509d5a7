#include "game/weapons/Rotatefan.h"

#include "engine/core/transform.h"

namespace game {

// A fixed angle per frame, on purpose: the fan turns faster at higher frame rates.
void Rotatefan::Update() { transform().Rotate(engine::Vec3{0, 0, speed}, engine::Space::Self); }

}  // namespace game
