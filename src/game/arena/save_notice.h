#pragma once
// Shows a small notice while the player's progress is not being saved (the store is read-only,
// full, locked, used by another game, or was unreadable), and hides it again when saving works.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class SaveNotice : public engine::Behaviour<SaveNotice> {
 public:
  // The notice: shown and hidden, never on the object that carries this behaviour.
  engine::Ref<engine::GameObject> notice;

  void Start();
  void Update();
  void VisitRefs(engine::RefVisitor& visit) override { visit(notice); }

 private:
  void Show(bool shown);
};

}  // namespace game
