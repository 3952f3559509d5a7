#pragma once
// Removes its object on the first frame after five seconds have run out.
#include "engine/core/component.h"

namespace game {

class Projectile : public engine::Behaviour<Projectile> {
 public:
  void Start();
  void Update();

  float timeLeft() const { return timer; }

 private:
  float timer = 0;
};

}  // namespace game
