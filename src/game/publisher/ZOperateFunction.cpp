/*
 * Matches the host's text by content against the names in ZOperate and copies the template that
 * belongs to it. An unknown type is logged and starts nothing, as does a template that is not set.
 */
#include "game/publisher/ZOperateFunction.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/publisher/ZOperate.h"

namespace game {

void ZOperateFunction::AcceptOperate(std::string_view type) {
  engine::Log::Info("接收到类型", type, ",请求显示");
  if (type == ZOperate::LBR) {
    engine::Log::Info("福袋雨事件处理");
    StartCopyOf(LBR);
  } else if (type == ZOperate::RP) {
    engine::Log::Info("随机道具事件处理");
    StartCopyOf(RP);
  }
}

void ZOperateFunction::StartCopyOf(const engine::Ref<engine::GameObject>& operation) {
  engine::GameObject* original = operation.get();
  if (!original) return;
  engine::GameObject& copy = world().Instantiate(*original, &transform());
  // Switches on the copy only, so a template kept inactive stays so and can serve the next
  // request.
  copy.SetActive(true);
}

}  // namespace game
