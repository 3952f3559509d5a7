#pragma once
// Starts the operations the host asks for ("callAcceptOperate"): each request makes a new
// active copy of the operation's template below this object; earlier copies stay.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class ZOperateFunction : public engine::Behaviour<ZOperateFunction> {
 public:
  engine::Ref<engine::GameObject> LBR;  // "Lucky bag rain"
  engine::Ref<engine::GameObject> RP;   // "Random props"

  void VisitRefs(engine::RefVisitor& visit) override { visit(LBR, RP); }

  void AcceptOperate(std::string_view type);

 private:
  void StartCopyOf(const engine::Ref<engine::GameObject>& operation);
};

}  // namespace game
