#pragma once
// One flying coin: starts in a random orientation, curves towards "coinPoint" at 5 units per
// second while its "coin" child spins, and is removed after 1.5 s.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class coinMove : public engine::Behaviour<coinMove> {
 public:
  void Start();
  void FixedUpdate();
  void VisitRefs(engine::RefVisitor& visit) override { visit(coinObj, coinPoint); }

 private:
  static engine::Quat SpinPerStep(float dt);

  engine::Ref<engine::Transform> coinObj;    // the spinning child "coin"
  engine::Ref<engine::Transform> coinPoint;  // where the coin flies
};

}  // namespace game
