/*
 * Pays a fixed number of coins for a watched video: the tap sends the host command, and its answer
 * leads to the payment only when the video was earned. Store, labels and the scene manager's own
 * count all end on the same total.
 */
#include "game/publisher/freeCoin.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/arena/gameManage.h"
#include "game/menu/gameManage_charSelect.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"

namespace game {

// Runs its body once, so a later change of `freeCoinCount` does not reach the price labels.
void freeCoin::OnEnable() {
  if (labelsWritten_) return;
  labelsWritten_ = true;
  if (freeCoinText.size() < freeCoinBtn.size())
    engine::Log::Error("freeCoin: ", freeCoinBtn.size(), " buttons but only ", freeCoinText.size(), " price labels");
  const std::string price = "+" + std::to_string(freeCoinCount);
  for (size_t i = 0; i < freeCoinBtn.size() && i < freeCoinText.size(); ++i)
    if (engine::Text* label = freeCoinText[i].get()) label->text = price;
}

void freeCoin::ShowRewardAD() {
  engine::Log::Info("ShowVideo");
  // The answer may come after this object has gone, so the callback holds a reference it checks,
  // not `this`.
  engine::Ref<freeCoin> self(this);
  ClientIdeSystem::Control(world(), ClientIde::Video, "buy", true, [self](bool earned) {
    if (freeCoin* offer = self.get(); offer && earned) offer->coins();
  });
}

// With 100 stored, 130 in the arena and an offer of 50, the store goes to 130, then 180.
void freeCoin::coins() {
  engine::World& w = world();
  engine::GameObject* managerObject = w.FindWithTag("gameManage");
  gameManage_charSelect* menu = managerObject ? managerObject->GetComponent<gameManage_charSelect>() : nullptr;
  gameManage* arena = managerObject && !menu ? managerObject->GetComponent<gameManage>() : nullptr;
  // The play scene's count runs ahead of the store between save ticks: keep what was won first.
  if (arena) w.settings().SetInt(coinName, arena->coinCount);
  // Held at the largest count, as every other payment is, instead of wrapping round to minus.
  const int total = gameManage::AddCoins(w.settings().GetInt(coinName, 0), freeCoinCount);
  w.settings().SetInt(coinName, total);
  const std::string shown = std::to_string(total);
  for (auto& label : coinText)
    if (engine::Text* t = label.get()) t->text = shown;
  // A stale arena count would overwrite this payment in the store at the next call.
  if (menu)
    menu->coinCount = total;
  else if (arena)
    arena->coinCount = total;
}

}  // namespace game
