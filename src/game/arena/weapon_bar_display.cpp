/*
 * Refreshes the weapon bar's texts and colours by polling in LateUpdate. The bar display takes the
 * page index from the shown list's ShopList and the button count from its children. Each button's
 * labels find the manager once in Start, then compare its coin count with the price on the unlock
 * button. Both remember what they last wrote, so text is rebuilt only on a change.
 */
#include "game/arena/weapon_bar_display.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/arena/ShopList.h"
#include "game/arena/gameManage.h"
#include "game/controls/btncontrol.h"

namespace game {

namespace {
constexpr int kPageSize = 12;
}

// Rounds the page count up: 25 buttons give (25 + 11) / 12 = 3 pages, and index 12 gives "2 / 3".
// An empty list still reads "1 / 1".
std::string WeaponBarDisplay::PageLabel(int pageIndex, int buttons) {
  int pages = std::max(1, (buttons + kPageSize - 1) / kPageSize);
  int page = std::clamp(pageIndex / kPageSize + 1, 1, pages);
  return std::to_string(page) + " / " + std::to_string(pages);
}

void WeaponBarDisplay::LateUpdate() {
  for (size_t i = 0; i < tabs.size() && i < lists.size(); ++i) {
    auto* tab = tabs[i].get();
    auto* list = lists[i].get();
    if (!tab || !list) continue;
    tab->color = list->activeSelf() ? tabActive : tabIdle;
    if (!list->activeSelf()) continue;
    auto* shop = list->GetComponent<ShopList>();
    int buttons = list->transform().childCount();
    int pageIndex = shop ? shop->PageIndex : 0;
    int page = pageIndex / kPageSize, pages = std::max(1, (buttons + kPageSize - 1) / kPageSize);
    if (auto* text = pageText.get(); text && (page != shownPage_ || pages != shownPages_)) {
      text->text = PageLabel(pageIndex, buttons);
      shownPage_ = page;
      shownPages_ = pages;
    }
  }
}

std::string WeaponButtonLabels::DisplayName(std::string_view name) {
  std::string out(name);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

void WeaponButtonLabels::Start() {
  auto* managerObj = world().FindWithTag("gameManage");
  auto* manager = managerObj ? managerObj->GetComponent<gameManage>() : nullptr;
  auto* unlock = unlockButton.get();
  auto* control = unlock ? unlock->GetComponent<btncontrol>() : nullptr;
  auto* label = nameText.get();
  if (manager) manager_ = engine::Ref<gameManage>(*manager);
  if (!manager || !control || !label) return;
  int n = control->atkObjNum;
  if (n >= 0 && n < static_cast<int>(manager->atkObj.size()))
    if (auto* weapon = manager->atkObj[static_cast<size_t>(n)].get()) label->text = DisplayName(weapon->name());
}

void WeaponButtonLabels::LateUpdate() {
  auto* unlock = unlockButton.get();
  auto* text = missingText.get();
  if (!unlock || !text || !unlock->activeInHierarchy()) return;
  auto* manager = manager_.get();
  auto* control = unlock->GetComponent<btncontrol>();
  if (!manager || !control) return;
  // With price 200 and 50 coins this is 150; a surplus is held at 0, so the initial -1 of
  // shownMissing_ never matches and the first pass writes the label.
  int missing = std::max(0, control->unlockPiece - manager->coinCount);
  if (missing == shownMissing_) return;
  shownMissing_ = missing;
  text->text = missing > 0 ? "need " + std::to_string(missing) : "unlock";
  text->color = missing > 0 ? short_ : enough;
}

}  // namespace game
