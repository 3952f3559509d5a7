#pragma once
// The older privacy screen: it moves on to the scene of build index 1 as soon as it is enabled,
// so a scene that carries it only passes through. The host's "callSHowPP" reaches it.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class ZPrivacyPolicy : public engine::Behaviour<ZPrivacyPolicy> {
 public:
  engine::Ref<engine::GameObject> view;

  void VisitRefs(engine::RefVisitor& visit) override { visit(view); }

  void OnEnable();

  void openGame();
  void showPPScene();
  void showPP();
  void onExit();
  void onEnter();

 private:
  bool started_ = false;
};

}  // namespace game
