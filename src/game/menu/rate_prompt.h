#pragma once
// Asks for a rating now and then: on every `every`-th start-up of the menu, while the player has
// neither rated nor asked never to be asked ("RateState" 0 or 1), the rate window opens over the
// main menu. The menu's rating buttons answer it.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class RatePrompt : public engine::Behaviour<RatePrompt> {
 public:
  engine::Ref<engine::GameObject> RateWindow;
  engine::Ref<engine::GameObject> Menu;
  int every = 3;

  void VisitRefs(engine::RefVisitor& visit) override { visit(RateWindow, Menu); }
  void Start();
};

}  // namespace game
