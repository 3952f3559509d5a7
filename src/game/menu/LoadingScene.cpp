/*
 * Starts the background load once, then polls the erase key each frame for as long as the
 * component runs.
 */
#include "game/menu/LoadingScene.h"

#include "engine/core/world.h"
#include "game/arena/store_erase.h"

namespace game {

void LoadingScene::Start() { world().scenes().LoadSceneAsync(mainScene); }

void LoadingScene::Update() {
  if (eraseOnKeyR) EraseStoreOnKeyR(world());
}

}  // namespace game
