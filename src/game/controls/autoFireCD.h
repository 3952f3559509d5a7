#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

namespace game {

class ObjectsPooler;

// The timer of an auto-fire weapon: takes its auto-fire point, and after `autoCD` seconds frees
// the point, clears the weapon's auto-fire pool and removes the weapon.
class autoFireCD : public engine::Behaviour<autoFireCD> {
 public:
  float autoCD = 0;
  engine::Ref<engine::GameObject> autoFirePoint;
  engine::Ref<ObjectsPooler> Pooler;
  // The auto-fire weapon itself.
  engine::Ref<engine::GameObject> ObjectToPool;

  void begin();
  engine::Routine waitAutoCD();
  void VisitRefs(engine::RefVisitor& visit) override { visit(autoFirePoint, Pooler, ObjectToPool); }
};

}  // namespace game
