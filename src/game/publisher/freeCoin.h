#pragma once
// The free-coin offer: watch a rewarded video, get a fixed number of coins.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class freeCoin : public engine::Behaviour<freeCoin> {
 public:
  std::vector<engine::Ref<engine::Text>> coinText;
  std::string coinName = "coin";
  int freeCoinCount = 0;
  std::vector<engine::Ref<engine::GameObject>> freeCoinBtn;
  std::vector<engine::Ref<engine::Text>> freeCoinText;

  void VisitRefs(engine::RefVisitor& visit) override { visit(coinText, freeCoinBtn, freeCoinText); }

  void OnEnable();
  // Bound to the free-coin buttons.
  void ShowRewardAD();
  // Pays the offer into the store, the labels and whichever scene manager is present.
  void coins();

 private:
  bool labelsWritten_ = false;
};

}  // namespace game
