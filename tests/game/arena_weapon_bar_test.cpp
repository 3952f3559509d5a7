// The weapon selector: category lists, pages of twelve, the selector panel and its buttons.
#include <gtest/gtest.h>

#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;
using game::WeaponCategory;

// Returns child indices rather than a count, so a comparison with Range checks which buttons are
// on, not just how many. It reads activeSelf, the button's own flag, so hiding the whole list does
// not change the result.
std::vector<int> Shown(engine::GameObject& list) {
  std::vector<int> out;
  for (int i = 0; i < list.transform().childCount(); ++i)
    if (list.transform().GetChild(i)->gameObject().activeSelf()) out.push_back(i);
  return out;
}

// Both ends are included: Range(0, 11) holds twelve numbers. With from above to it is empty.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

struct Paging : ::testing::Test {
  ArenaScene s;
  engine::GameObject& list() { return *s.lists[1]; }
  game::ShopList& shop() { return *list().GetComponent<game::ShopList>(); }
  bool next() { return s.manager->NextButton->activeSelf(); }
  bool prev() { return s.manager->PrevButton->activeSelf(); }
  // The frame has to run before ShowList: the manager sorts the buttons into their lists there,
  // and a page can only show buttons that are already children of the list.
  void Open(int buttons) {
    for (int i = 0; i < buttons; ++i) s.AddAttackObject(WeaponCategory::Gun);
    s.Frames(1);
    s.manager->ShowList(&list());
  }
};

TEST_F(Paging, ThirtyButtonsPageByTwelve) {
  Open(30);
  EXPECT_EQ(Shown(list()), Range(0, 11));
  EXPECT_TRUE(next());
  EXPECT_FALSE(prev());

  s.manager->NextPage();
  // PageIndex is the index of the first button on the page, not a page number, so it moves in
  // steps of twelve: 0, 12, 24.
  EXPECT_EQ(shop().PageIndex, 12);
  EXPECT_EQ(Shown(list()), Range(12, 23));
  EXPECT_TRUE(next());
  EXPECT_TRUE(prev());

  s.manager->NextPage();
  EXPECT_EQ(shop().PageIndex, 24);
  // The last page is a short one: 30 - 24 leaves six buttons, and 24 + 12 is past the count, so
  // there is no next page.
  EXPECT_EQ(Shown(list()), Range(24, 29));
  EXPECT_FALSE(next());
  EXPECT_TRUE(prev());

  s.manager->PrevPage();
  EXPECT_EQ(shop().PageIndex, 12);
  EXPECT_EQ(Shown(list()), Range(12, 23));
  EXPECT_TRUE(next());
  EXPECT_TRUE(prev());

  s.manager->PrevPage();
  EXPECT_EQ(shop().PageIndex, 0);
  EXPECT_EQ(Shown(list()), Range(0, 11));
  EXPECT_TRUE(next());
  EXPECT_FALSE(prev());
}

TEST_F(Paging, TwelveButtonsOrFewerHaveNoNextPage) {
  Open(12);
  EXPECT_EQ(Shown(list()), Range(0, 11));
  EXPECT_FALSE(next());
  EXPECT_FALSE(prev());
}

// The exact boundary: 12 + 12 equals the count of 24, so a comparison off by one would offer an
// empty third page.
TEST_F(Paging, TwentyFourButtonsOnTheSecondPageHaveNoNextPage) {
  Open(24);
  s.manager->NextPage();
  EXPECT_EQ(shop().PageIndex, 12);
  EXPECT_EQ(Shown(list()), Range(12, 23));
  EXPECT_FALSE(next());
  EXPECT_TRUE(prev());
}

TEST_F(Paging, EachListKeepsItsOwnPage) {
  // Fourteen buttons give this list a next page from its first one, while the Gun list on its
  // second page (12 of 20) has none. The arrows checked below therefore show that they follow the
  // list on display.
  for (int i = 0; i < 14; ++i) s.AddAttackObject(WeaponCategory::Weapon);
  Open(20);
  s.manager->NextPage();
  s.manager->ShowList(s.lists[0]);
  EXPECT_FALSE(list().activeSelf());
  EXPECT_TRUE(s.lists[0]->activeSelf());
  EXPECT_EQ(s.manager->activeList(), s.lists[0]);
  EXPECT_EQ(s.lists[0]->GetComponent<game::ShopList>()->PageIndex, 0);
  EXPECT_TRUE(next());
  EXPECT_FALSE(prev());
  s.manager->ShowList(&list());
  EXPECT_EQ(shop().PageIndex, 12);
  EXPECT_EQ(Shown(list()), Range(12, 19));
}

TEST(WeaponBar, ButtonsWithoutAMatchingListStayOutsideTheSelector) {
  ArenaScene s;
  s.AddAttackObject(WeaponCategory::Weapon);
  s.AddAttackObject(WeaponCategory::Special);
  // Must happen before the first frame, in which the buttons look for the list of their category.
  s.manager->WeaponCategories.pop_back();  // no Special list
  s.Frames(1);
  EXPECT_EQ(s.WeaponButtonOf(1), nullptr);
  // The button object is still made; it is only missing from the lists.
  EXPECT_NE(s.world.Find("weapon 1"), nullptr);
}

TEST(WeaponBar, TheSelectorOpensHidingItsButtonAndClosesOnlyWhenOpen) {
  ArenaScene s;
  s.Frames(1);
  EXPECT_FALSE(s.manager->IsSelectorActive());
  s.manager->HideWeaponsSelector();  // closed: nothing happens
  EXPECT_TRUE(s.showSelector->activeSelf());
  s.manager->ShowWeaponsSelector(s.showSelector);
  EXPECT_TRUE(s.manager->IsSelectorActive());
  EXPECT_FALSE(s.showSelector->activeSelf());
  EXPECT_EQ(s.manager->showSelectorButton(), s.showSelector);
  s.manager->HideWeaponsSelector();
  EXPECT_FALSE(s.manager->IsSelectorActive());
  EXPECT_TRUE(s.showSelector->activeSelf());
}

TEST(WeaponBar, ShowButtonHidesIdleAutoFireButtonsAndShowsTheGivenOne) {
  ArenaScene s;
  for (int i = 0; i < 3; ++i) s.AddAttackObject(WeaponCategory::Gun);
  for (int n = 1; n < 3; ++n) s.world.settings().SetInt("atkObj" + std::to_string(n), 1);
  s.manager->ShowWeaponsSelector(s.showSelector);
  s.manager->ShowList(s.lists[1]);
  s.Frames(1);
  // Buttons 1 and 2 now differ only in autoDO, so the single ShowButton call below must hide the
  // one and spare the other.
  s.Button(2, "btnAutoFire")->autoDO = true;  // running
  engine::GameObject& extra = s.world.CreateObject("extra");
  extra.SetActive(false);
  s.manager->ShowButton(&extra);
  EXPECT_FALSE(s.Part(1, "btnAutoFire")->activeSelf());
  EXPECT_TRUE(s.Part(2, "btnAutoFire")->activeSelf());
  EXPECT_TRUE(extra.activeSelf());
  s.manager->HideButton(&extra);
  EXPECT_FALSE(extra.activeSelf());
  // Passing null must be accepted; getting past this call is the whole check.
  s.manager->HideButton(nullptr);
}

}  // namespace

namespace {

// Scene buttons name their operation as a string, so a renamed method would compile and yet stop
// answering. The calls below cover operations with no argument, with a number and with an object.
TEST(WeaponBar, SceneButtonsReachTheManagerByOperationName) {
  ArenaScene s;
  for (int i = 0; i < 14; ++i) s.AddAttackObject(WeaponCategory::Weapon);
  s.Frames(1);
  engine::GameObject& manager = *s.managerObj;
  EXPECT_TRUE(manager.SendMessage("ShowWeaponsSelector", s.showSelector));
  EXPECT_TRUE(s.manager->IsSelectorActive());
  // No ShowList came first, so this pages lists[0], the list that is active from the start. It
  // needs the fourteen buttons above to have a second page.
  manager.SendMessage("NextPage");
  EXPECT_EQ(s.lists[0]->GetComponent<game::ShopList>()->PageIndex, 12);
  manager.SendMessage("PrevPage");
  EXPECT_EQ(s.lists[0]->GetComponent<game::ShopList>()->PageIndex, 0);
  manager.SendMessage("btnAtkObj", 3);
  EXPECT_EQ(s.touch->objNum, 3);
  manager.SendMessage("coinAdd", 10);
  EXPECT_EQ(s.manager->coinCount, 10);
  manager.SendMessage("ShowList", s.lists[2]);
  EXPECT_EQ(s.manager->activeList(), s.lists[2]);
  manager.SendMessage("HideWeaponsSelector");
  EXPECT_FALSE(s.manager->IsSelectorActive());
  // OnMessage is called directly here to see its own answer: an unknown name gives false.
  EXPECT_FALSE(s.manager->OnMessage("noSuchOperation", {}));
}

}  // namespace
