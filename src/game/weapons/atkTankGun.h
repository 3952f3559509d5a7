#pragma once
// The tank attack object as placed by touch: a placeholder that summons one tank from the
// object tagged "tankPoint" while none is out, and goes away as soon as the finger is lifted.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class ObjectsPooler;

class atkTankGun : public engine::Behaviour<atkTankGun> {
 public:
  // Written into the template by the touch controller, so every placed copy carries it.
  engine::Ref<ObjectsPooler> Pooler;

  void Start();
  void mouseUp();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override;
};

}  // namespace game
