#pragma once
// What the open weapon bar tells the player besides its buttons: which category tab is the one
// shown (its colour), and which page of how many the shown list is on ("2 / 3"). It only reads
// the lists' state; the manager's tabs and page buttons change it. Runs after them (LateUpdate).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class gameManage;

class WeaponBarDisplay : public engine::Behaviour<WeaponBarDisplay> {
 public:
  std::vector<engine::Ref<engine::Image>> tabs;        // one per category list, same order
  std::vector<engine::Ref<engine::GameObject>> lists;  // the category lists
  engine::Ref<engine::Text> pageText;
  engine::Color tabIdle{0.3f, 0.5f, 0.85f, 1}, tabActive{1, 0.82f, 0.25f, 1};

  void LateUpdate();
  void VisitRefs(engine::RefVisitor& visit) override { visit(tabs, lists, pageText); }

  // "page / pages" of a list of `buttons` whose page starts at `pageIndex`.
  static std::string PageLabel(int pageIndex, int buttons);

 private:
  int shownPage_ = -1, shownPages_ = -1;
};

// The labels of one weapon button: the attack object's name under it, and, while it is locked,
// how many coins the player still lacks ("need 150"), or that the coins are there ("unlock").
class WeaponButtonLabels : public engine::Behaviour<WeaponButtonLabels> {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> missingText;
  engine::Ref<engine::GameObject> unlockButton;  // its btncontrol carries the number and price
  engine::Color short_{1, 0.45f, 0.4f, 1}, enough{0.5f, 1, 0.45f, 1};

  void Start();
  void LateUpdate();
  void VisitRefs(engine::RefVisitor& visit) override { visit(nameText, missingText, unlockButton, manager_); }

  // The weapon's name as shown: its first letter raised.
  static std::string DisplayName(std::string_view name);

 private:
  int shownMissing_ = -1;
  engine::Ref<gameManage> manager_;
};

}  // namespace game
