#pragma once
// Turns its object about its own z axis by a fixed angle every frame.
#include "engine/core/component.h"

namespace game {

class Rotatefan : public engine::Behaviour<Rotatefan> {
 public:
  float speed = 5;  // degrees per frame

  void Update();
};

}  // namespace game
