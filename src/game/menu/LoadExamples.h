#pragma once
// Loads a scene by name from a button, replacing the current scene.
#include <string>

#include "engine/core/component.h"

namespace game {

class LoadExamples : public engine::Behaviour<LoadExamples> {
 public:
  void LoadExample(const std::string& level);
};

}  // namespace game
