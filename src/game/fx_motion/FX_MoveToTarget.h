#pragma once
// Flies an effect object forward at Speed while it turns, ever faster, towards TargetPosition.
// Launched with a random spread; with UseRayCase the target is what lies straight ahead at launch.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"

namespace game {

class FX_MoveToTarget : public engine::Behaviour<FX_MoveToTarget> {
 public:
  engine::Vec3 TargetPosition;
  bool UseRayCase = false;
  float DampingStart = 30;
  float DampingSpeed = 10;
  float Speed = 10;
  engine::Vec3 SpreadMin;
  engine::Vec3 SpreadMax;
  engine::Ref<engine::Rigidbody> rigidBody;

  void Start();
  void Update();
  void VisitRefs(engine::RefVisitor& visit) override { visit(rigidBody); }

 private:
  void TakeTargetAhead();
  void Spread();
};

}  // namespace game
