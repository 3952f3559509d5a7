#pragma once
// Keeps a part of a turning object level: it follows its parent's position and heading (the
// turn about the world's up axis) but not its pitch or roll. A launcher's foot stays flat on the
// floor while the launcher aims up at the target's head. Runs after everything that turns the
// parent (LateUpdate), before drawing.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class StayLevel : public engine::Behaviour<StayLevel> {
 public:
  void Start();
  void LateUpdate();

 private:
  engine::Vec3 offset_{};  // the designed local position, turned with the parent's heading
  bool started_ = false;
};

}  // namespace game
