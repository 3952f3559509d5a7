#pragma once
// Switches the demonstration effect of its object's DemoPrefabController with the space key.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class DemoPrefabController;

class DemoInputConrtoller : public engine::Behaviour<DemoInputConrtoller> {
 public:
  static constexpr const char* SpaceButton = "space";

  void Awake();
  void Update();
  void VisitRefs(engine::RefVisitor& visit) override { visit(_demoController); }

 private:
  engine::Ref<DemoPrefabController> _demoController;
};

}  // namespace game
