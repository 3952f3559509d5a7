#pragma once
// One button of a weapon button group; what it does depends on its object's name:
// "btnAtkObj" selects the attack object, "btnUnlock" buys it, "btnAutoFire" starts an auto-fire
// weapon and counts down on the sibling "timeText". Under any other name it does nothing.
#include <chrono>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/pointer.h"

namespace engine {
class Text;
}

namespace game {

class gameManage;

class btncontrol : public engine::Behaviour<btncontrol>,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerExitHandler {
 public:
  int atkObjNum = 0;
  // Auto-fire duration in seconds (auto-fire button).
  float autoFireCD = 0;
  // Price in coins (unlock button).
  int unlockPiece = 0;
  // An auto-fire started by this button is running.
  bool autoDO = false;
  // Game-clock time at which this button's auto-fire started.
  float lastTime = 0;
  // Remaining auto-fire seconds, as last computed.
  float textTime = 0;
  engine::Ref<engine::Text> timeText;
  engine::Ref<gameManage> gm;

 private:
  std::chrono::milliseconds _time{0};

 public:
  void Start();
  // The countdown of the auto-fire button.
  void FixedUpdate();
  // Press: select, auto-fire or unlock. Release and exit do nothing.
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnPointerExit(const engine::PointerEventData& e) override;
  // The end of this button's auto-fire, `autoFireCD` seconds after the press.
  engine::Routine waitAutoFire();
  void VisitRefs(engine::RefVisitor& visit) override { visit(timeText, gm); }

 private:
  enum class Role { None, Attack, Unlock, AutoFire };
  Role role() const;
  void Select();
  void StartAutoFire();
  void Unlock();
  void ShowTime(std::string_view text);
};

}  // namespace game
