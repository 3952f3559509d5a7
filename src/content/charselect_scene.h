#pragma once
// The menu scene "charSelect" and the scenes that lead to it: the start-up scene
// "ZPrivacyPolicy" (build index 0) and the loading scene "Loading" (build index 1).
#include "engine/core/world.h"

namespace content {

void RegisterCharSelectScene(engine::World& world, int buildIndex);
// "ZPrivacyPolicy" at build index 0 and the loading scene at build index 1, whose loader
// brings up "charSelect".
void RegisterStartupScenes(engine::World& world);

}  // namespace content
