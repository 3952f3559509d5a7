#pragma once
// Every physics step, casts a short ray straight below its object (against its own down axis)
// and announces the point it hits, for as long as something is there.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/ui/event.h"

namespace game {

class CollisionDetector : public engine::Behaviour<CollisionDetector> {
 public:
  engine::UiEvent<engine::Vec3> CollisionDetected;  // the hit point
  float CollisionDistance = 0;                     // ray length and farthest reported hit

 private:
  engine::Ref<engine::Transform> _transform;

 public:
  void Start();
  void FixedUpdate();

  void VisitRefs(engine::RefVisitor& visit) override {
    CollisionDetected.VisitRefs(visit);
    visit(_transform);
  }
};

}  // namespace game
