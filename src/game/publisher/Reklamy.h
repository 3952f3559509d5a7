#pragma once
// The advert timer: one for the whole run, it runs a timed check after every scene load
// outside the menu.
#include <string>

#include "engine/core/component.h"

namespace game {

class Reklamy : public engine::Behaviour<Reklamy> {
 public:
  bool reklama = false;
  std::string gameId = "4817903";

  // The live advert timer of this world's run, or null.
  static Reklamy* Instance(engine::World& world);

  void Awake();
  void OnDestroy();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;

  void reklam();
  void ReklamaON();

 private:
  void SceneLoaded();
  bool instance_ = false;
  int sceneListener_ = 0;
};

}  // namespace game
