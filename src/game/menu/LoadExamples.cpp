/*
 * Hands the scene name on to the world's scene loader as it comes, unchecked.
 */
#include "game/menu/LoadExamples.h"

#include "engine/core/world.h"

namespace game {

void LoadExamples::LoadExample(const std::string& level) { world().scenes().LoadScene(level); }

}  // namespace game
