#pragma once
// A puff of a flame thrower's flame: it bursts out of the nozzle, swells and slows as it spreads,
// turns from yellow to a dark red as it thins out (the colours' alpha: a see-through flame, not a
// ball) and dies out in the air after `lifetime` seconds, when it stops
// burning (its trigger is switched off) and hides. A puff that has set a body part alight
// (its bullet_fire has paid) stops there and licks the part instead of passing through it.
// Starts over each time the pool hands it out again.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class FlamePuff : public engine::Behaviour<FlamePuff> {
 public:
  engine::Ref<engine::Transform> fire;  // the visible flame, scaled as it swells
  float lifetime = 1.0f;
  float startSize = 0.5f, endSize = 2.4f;  // of the flame's designed size
  float slowing = 1.2f;                    // share of the speed lost per second, as a rate
  engine::Color hot{1, 0.85f, 0.3f, 0.9f}, cold{0.6f, 0.1f, 0.04f, 0};

  void OnEnable();
  void FixedUpdate();
  void VisitRefs(engine::RefVisitor& visit) override { visit(fire); }

  bool burning() const { return age_ < lifetime; }

 private:
  void Show(float t);
  void DieOut();

  float age_ = 0;
  bool haveSize_ = false;
  engine::Vec3 size_{1, 1, 1};
};

}  // namespace game
