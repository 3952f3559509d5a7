#pragma once
// The first-scene loader: when first enabled it loads `mainScene` in the background (the engine
// switches to it once it is built). While it exists, the key R erases every stored setting,
// unless the scene switches that off (release builds keep a player's progress safe).
#include <string>

#include "engine/core/component.h"

namespace game {

class LoadingScene : public engine::Behaviour<LoadingScene> {
 public:
  std::string mainScene;
  // Whether the key R erases the stored settings.
  bool eraseOnKeyR = true;

  void Start();
  void Update();
};

}  // namespace game
