/*
 * Polls the settings store every frame and touches the notice only when its active state differs
 * from the wanted one.
 */
#include "game/arena/save_notice.h"

#include "engine/core/world.h"

namespace game {

void SaveNotice::Start() { Show(!world().settings().canSave()); }

void SaveNotice::Update() { Show(!world().settings().canSave()); }

void SaveNotice::Show(bool shown) {
  engine::GameObject* obj = notice.get();
  if (obj && obj->activeSelf() != shown) obj->SetActive(shown);
}

}  // namespace game
