#include "game/menu/LoadingScene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void LoadingScene::Start() { world().scenes().LoadSceneAsync(mainScene); }

void LoadingScene::Update() {
  if (!eraseOnKeyR) return;
  engine::Input* input = engine::Input::Of(world());
  if (!input || !input->GetKeyDown("r")) return;
  engine::Log::Info("已清除数据");
  world().settings().DeleteAll();
}

}  // namespace game
