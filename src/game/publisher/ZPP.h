#pragma once
// The start-up scene's privacy screen: without stored consent it shows the consent view and
// waits for the player; with it (or once the player accepts) it tells the host the player
// enters the game, shows the health advice with the age rating and the publisher's lines from
// the channel record, and 1.5 s later loads the scene of build index 1 (once the start-up
// scene's content packages are in, when the host named any).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"

namespace engine {
class GameObject;
}

namespace game {

struct ChannelObj;

class ZPP : public engine::Behaviour<ZPP> {
 public:
  engine::Ref<engine::GameObject> ppView;
  engine::Ref<engine::GameObject> hdView;
  engine::Ref<engine::GameObject> AGE;
  engine::Ref<engine::GameObject> SCI_author;
  engine::Ref<engine::GameObject> SCI_number;
  // Entry k - 1 is the picture of age rating class k (1 to 4).
  std::vector<engine::Sprite> AGEImgArr;

  static constexpr float kHealthAdviceSeconds = 1.5f;

  void VisitRefs(engine::RefVisitor& visit) override { visit(ppView, hdView, AGE, SCI_author, SCI_number); }

  void OnEnable();

  void showPP();
  void onExit();
  void onEnter();
  void openGame();
  void showHealthAdvice();
  void JumpGameScene();

 private:
  engine::Routine JumpAfter(float seconds);
  void ShowChannel(const ChannelObj& channel);
  bool started_ = false;
};

}  // namespace game
