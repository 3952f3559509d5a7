// The menu scene's shop on the real scene: the starting coins, buying and selecting items, the
// browsers' wrap-around, switching item types and the parts browser.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/arena/stored_keys.h"
#include "support/charselect_scene.h"

namespace {

using menu_test::MenuOptions;
using menu_test::MenuScene;

// The callback is handed over here but runs later, inside the MenuScene constructor before the
// scene is loaded, so whatever it stores looks to the menu like progress from an earlier run.
MenuOptions Prepared(std::function<void(engine::Settings&)> prepare) {
  MenuOptions o;
  o.prepare = std::move(prepare);
  return o;
}

TEST(MenuShop, FirstStartStoresAndShowsTheStartingCoinsWithNothingWorn) {
  MenuScene menu;
  // Stored falls back to -12345 for a missing key, so reading 500 proves the grant was written to
  // the store and not just shown on the label.
  EXPECT_EQ(menu.Stored("coin"), 500);
  EXPECT_EQ(menu.manager().coinCount, 500);
  EXPECT_EQ(menu.CoinLabel(), "500");
  for (int t = 0; t < 5; ++t) EXPECT_TRUE(menu.Worn(t).empty()) << "item type " << t;
  EXPECT_EQ(menu.manager().currentShopItemsIndex(), 0);
  EXPECT_EQ(menu.manager().currentShopItemIndex(), 0);
  // Compares addresses: the current item must be the very object in group 0, not one that merely
  // looks like it.
  EXPECT_EQ(menu.manager().currentShopItem(), &menu.Item(0, 0));
  ASSERT_EQ(menu.world.host().commands().size(), 2u);
  EXPECT_EQ(menu.world.host().commands()[0].method, "onReady");
  EXPECT_EQ(menu.world.host().commands()[1].method, "onReqOperate");
  EXPECT_EQ(menu.world.host().commands()[1].text, "1");
}

// The grant depends on the count being exactly zero, not on it being low: 0 becomes 500, while -40
// and 1 stay as they are.
TEST(MenuShop, AStoredZeroBecomesTheStartingGrantAndOtherCountsAreKept) {
  struct Case {
    int stored, expected;
  };
  for (Case c : {Case{0, 500}, Case{-40, -40}, Case{1, 1}, Case{123456, 123456}}) {
    // Each case builds its own scene with its own world and store, so a grant in one case cannot
    // leak into the next.
    MenuScene menu(Prepared([c](engine::Settings& s) { s.SetInt("coin", c.stored); }));
    EXPECT_EQ(menu.Stored("coin"), c.expected) << "stored " << c.stored;
    EXPECT_EQ(menu.CoinLabel(), std::to_string(c.expected));
  }
}

// The key "S_" plus an item type holds the index of the item selected for that type. With S_0 = 2
// the third hat is worn and the shop opens on index 2 instead of 0.
TEST(MenuShop, StoredSelectionsDressTheCharacterAndTheShopStartsOnTheWornHat) {
  MenuScene menu(Prepared([](engine::Settings& s) {
    s.SetInt("S_0", 2);
    s.SetInt("S_4", 1);
    s.SetInt("S_2", 99);  // names no scarf: none is worn
  }));
  EXPECT_EQ(menu.Worn(0), std::vector<int>{2});
  EXPECT_EQ(menu.Worn(4), std::vector<int>{1});
  EXPECT_TRUE(menu.Worn(2).empty());
  EXPECT_EQ(menu.manager().currentShopItemIndex(), 2);
}

TEST(MenuShop, BuyingWithExactlyThePriceLeavesNoCoinsAndWearsTheItem) {
  // The coins must be stored before the tested scene is built, yet the price can only be read from
  // a built scene. A throwaway scene supplies it and is gone before the real one starts.
  int price = 0;
  {
    MenuScene probe;
    price = probe.Price(0, 1);
  }
  MenuScene menu(Prepared([price](engine::Settings& s) { s.SetInt("coin", price); }));
  ASSERT_TRUE(menu.Click("btnShop"));
  ASSERT_TRUE(menu.Click("tab 0"));
  // Nothing is selected, so browsing starts at hat 0 and one step reaches hat 1, the one whose
  // price was probed.
  ASSERT_TRUE(menu.Click("btnNextItem"));
  EXPECT_EQ(menu.PriceLabel(), std::to_string(price));
  EXPECT_TRUE(menu.BuyShown());
  ASSERT_TRUE(menu.Click("btnBuy"));
  EXPECT_EQ(menu.Stored("coin"), 0);
  EXPECT_EQ(menu.CoinLabel(), "0");
  // A purchase leaves two marks: "0_1" (type 0, item 1) records ownership, and "S_0" records which
  // hat is worn.
  EXPECT_EQ(menu.Stored("0_1"), 1);
  EXPECT_EQ(menu.Stored("S_0"), 1);
  EXPECT_EQ(menu.manager().succesText->text, "选择成功");
  EXPECT_TRUE(menu.manager().succesText->gameObject().activeSelf());
  EXPECT_FALSE(menu.BuyShown());
  EXPECT_FALSE(menu.PriceShown());
  EXPECT_TRUE(menu.SelectShown());

  // The next menu start-up grants the starting coins again; the hat is still worn.
  menu.world.scenes().LoadScene("charSelect");
  // The frames let the load and the new manager's start-up run. The helpers look the manager up by
  // tag on every call, so the checks below read the new scene's manager.
  menu.Frames(2);
  // Spending everything left a stored 0, which start-up treats like a first start, so 0 becomes
  // 500 again. The selection in S_0 is untouched.
  EXPECT_EQ(menu.Stored("coin"), 500);
  EXPECT_EQ(menu.Worn(0), std::vector<int>{1});
}

TEST(MenuShop, BuyingAnOwnedItemOnlySelectsItAndTakesNoCoins) {
  MenuScene menu(Prepared([](engine::Settings& s) {
    s.SetInt("coin", 30);
    // Hat 2 is owned but not selected, so the shop still opens on hat 0 and one step back wraps to
    // it.
    s.SetInt("0_2", 1);
  }));
  menu.Click("btnShop");
  menu.Click("tab 0");
  menu.Click("btnPrevItem");  // wraps to the last hat, item 2
  ASSERT_EQ(menu.manager().currentShopItemIndex(), 2);
  EXPECT_TRUE(menu.SelectShown());
  // Called directly because Click finds active controls, and an owned item shows the select button
  // in place of the buy button.
  menu.manager().BuyButton();
  EXPECT_EQ(menu.Stored("coin"), 30);
  EXPECT_EQ(menu.Stored("S_0"), 2);
  EXPECT_EQ(menu.manager().succesText->text, "选择成功");
}

TEST(MenuShop, TooFewCoinsOpenTheNoMoneyPanelAndStoreNothing) {
  MenuScene menu(Prepared([](engine::Settings& s) { s.SetInt("coin", 10); }));
  menu.Click("btnShop");
  menu.Click("tab 0");
  menu.Click("btnNextItem");
  // The number of stored entries is compared as well, so a refused purchase that wrote some
  // unexpected key would also be noticed.
  const auto before = menu.world.settings().All().size();
  menu.manager().BuyButton();
  EXPECT_TRUE(menu.manager().noMoneyUI->activeSelf());
  EXPECT_EQ(menu.Stored("coin"), 10);
  // -12345 is the fallback for a missing key: neither ownership nor selection was written, not
  // even as 0.
  EXPECT_EQ(menu.Stored("0_1"), -12345);
  EXPECT_EQ(menu.Stored("S_0"), -12345);
  EXPECT_EQ(menu.world.settings().All().size(), before);
  ASSERT_TRUE(menu.Click("noMoneyUI/btnClose"));
  EXPECT_FALSE(menu.manager().noMoneyUI->activeSelf());
}

TEST(MenuShop, SelectingAnItemThatIsNotOwnedOffersItForSaleInstead) {
  MenuScene menu;
  menu.Click("btnShop");  // the select button shows whatever is browsed
  ASSERT_TRUE(menu.SelectShown());
  // The capture must exist before the click, since the message checked at the end is logged during
  // it.
  engine::LogCapture log;
  ASSERT_TRUE(menu.Click("btnSelect"));
  EXPECT_EQ(menu.Stored("S_0"), -12345) << "nothing is worn for free";
  EXPECT_TRUE(menu.BuyShown());
  EXPECT_TRUE(menu.PriceShown());
  EXPECT_FALSE(menu.SelectShown());
  EXPECT_TRUE(log.Contains("is not owned"));
}

// Whichever hat a purchase marks owned, the coins taken are that hat's price, also after the
// player browsed another hat, went back to the main menu and entered the shop again.
TEST(MenuShop, APurchaseAfterReenteringTheShopPaysThePriceOfTheItemItMarksOwned) {
  // Being a compile-time constant, it can be used in the lambda below without a capture. It must
  // cover the price of whichever hat is bought.
  constexpr int kCoins = 5000;
  MenuScene menu(Prepared([](engine::Settings& s) { s.SetInt("coin", kCoins); }));
  ASSERT_TRUE(menu.Click("btnShop"));
  ASSERT_TRUE(menu.Click("tab 0"));
  ASSERT_TRUE(menu.Click("btnPrevItem"));  // browses the last hat
  const int browsed = menu.manager().currentShopItemIndex();
  // If both hats cost the same, the amount paid could not tell which of them was charged.
  ASSERT_NE(menu.Price(0, browsed), menu.Price(0, 0));
  ASSERT_TRUE(menu.Click("CharSelect/btnBack"));  // to the main menu, nothing bought
  ASSERT_TRUE(menu.Click("btnShop"));             // and back into the shop
  ASSERT_TRUE(menu.Click("btnSelect"));           // hat 0 is not owned: offered for sale
  EXPECT_EQ(menu.PriceLabel(), std::to_string(menu.Price(0, 0)));
  ASSERT_TRUE(menu.Click("btnBuy"));
  // The price charged is worked out from the store: a hat costing 300 would leave 4700, giving
  // 5000 - 4700 = 300.
  const int paid = kCoins - menu.Stored("coin");
  int owned = 0;
  for (int i = 0; i < menu.Group(0).childCount(); ++i) {
    // The fallback 0 makes a hat with no stored entry count as not owned.
    if (menu.Stored("0_" + std::to_string(i), 0) != 1) continue;
    ++owned;
    EXPECT_EQ(paid, menu.Price(0, i)) << "hat " << i << " is owned";
    EXPECT_EQ(menu.Stored("S_0"), i);
  }
  // Without this count the loop would pass without checking anything if no hat had been marked
  // owned.
  EXPECT_EQ(owned, 1);
}

TEST(MenuShop, NextAndPreviousWrapAroundInTheItemShop) {
  MenuScene menu;
  auto& m = menu.manager();
  m.SelectShopItems(2);
  const int last = menu.Group(2).childCount() - 1;
  // Starting at index 0, this takes exactly as many steps as reach the last item; with three
  // items, last is 2 and two steps are made. The next press is the one that wraps.
  for (int i = 0; i < last; ++i) m.NextButton();
  EXPECT_EQ(m.currentShopItemIndex(), last);
  m.NextButton();
  EXPECT_EQ(m.currentShopItemIndex(), 0);
  // Worn lists the active children of the group, so it reports what the browser displays, not what
  // is stored as selected.
  EXPECT_EQ(menu.Worn(2), std::vector<int>{0}) << "only the shown item is visible";
  m.PrevButton();
  EXPECT_EQ(m.currentShopItemIndex(), last);
  EXPECT_EQ(menu.Worn(2), std::vector<int>{last});
  EXPECT_EQ(menu.PriceLabel(), std::to_string(menu.Price(2, last)));
}

TEST(MenuShop, NextAndPreviousWrapAroundInThePartsBrowser) {
  MenuScene menu(Prepared([](engine::Settings& s) { s.SetInt("parts1", 1); }));
  auto& m = menu.manager();
  const int last = static_cast<int>(m.partsObj.size()) - 1;
  // The checks below index part 1, so there must be at least two parts.
  ASSERT_GE(last, 1);
  m.btnPrevious();
  EXPECT_EQ(m.partsNum, last);
  EXPECT_TRUE(m.partsObj[static_cast<size_t>(last)]->activeSelf()) << "the browsed part shows";
  EXPECT_TRUE(m.partsObj[1]->activeSelf()) << "an owned part shows";
  EXPECT_EQ(m.btnBuyText->text, "买");
  EXPECT_EQ(menu.PriceLabel(), std::to_string(m.pieceCount[static_cast<size_t>(last)]));
  m.btnNext();
  EXPECT_EQ(m.partsNum, 0);
  // A part that is not owned disappears once browsing moves past it, whereas part 1 stayed visible
  // above because "parts1" marks it owned.
  EXPECT_FALSE(m.partsObj[static_cast<size_t>(last)]->activeSelf());
  m.btnNext();
  EXPECT_EQ(m.partsNum, 1);
  EXPECT_EQ(m.btnBuyText->text, "我的");
  EXPECT_FALSE(menu.PriceShown());
}

TEST(MenuShop, BuyingAPartStoresItWithTheCoinsAndAnOwnedPartCostsNothing) {
  MenuScene menu(Prepared([](engine::Settings& s) { s.SetInt("coin", 1000); }));
  auto& m = menu.manager();
  menu.Click("btnShop");
  m.check();
  ASSERT_TRUE(menu.Click("btnBuyPart"));
  // Browsing has not moved, so part 0 is the one bought and pieceCount[0] is its price.
  EXPECT_EQ(menu.Stored("coin"), 1000 - m.pieceCount[0]);
  EXPECT_EQ(menu.Stored("parts0"), 1);
  EXPECT_EQ(m.btnBuyText->text, "我的");
  EXPECT_EQ(m.succesText->text, "支付成功");
  // The second press finds "parts0" already stored, so the balance must stay where the first
  // purchase left it.
  menu.Click("btnBuyPart");
  EXPECT_EQ(menu.Stored("coin"), 1000 - m.pieceCount[0]);
}

TEST(MenuShop, AGroupWithNoShownItemMakesItsFirstItemCurrentWithoutShowingIt) {
  for (bool owned : {false, true}) {
    MenuScene menu(Prepared([owned](engine::Settings& s) {
      if (owned) s.SetInt("1_0", 1);
    }));
    auto& m = menu.manager();
    // A marker text no price lookup put there: if it is still present after the switch, the label
    // was not rewritten.
    m.pieceText->text = "777";
    m.SelectShopItems(1);
    EXPECT_EQ(m.currentShopItemIndex(), 0);
    EXPECT_EQ(m.currentShopItem(), &menu.Item(1, 0));
    EXPECT_TRUE(menu.Worn(1).empty()) << "nothing is shown";
    EXPECT_EQ(menu.PriceLabel(), "777") << "the price label keeps its text";
    // Even with nothing displayed, the buttons follow the ownership of item 0: buy when "1_0" is
    // missing, select when it is 1.
    EXPECT_EQ(menu.BuyShown(), !owned);
    EXPECT_EQ(menu.SelectShown(), owned);
  }
}

TEST(MenuShop, SwitchingToAWornTypeMakesTheWornItemCurrent) {
  MenuScene menu(Prepared([](engine::Settings& s) { s.SetInt("S_3", 1); }));
  menu.manager().SelectShopItems(3);
  EXPECT_EQ(menu.manager().currentShopItemIndex(), 1);
  engine::LogCapture log;
  // Type 9 names no item group. The request is logged and refused, leaving type 3 current.
  menu.manager().SelectShopItems(9);
  EXPECT_EQ(menu.manager().currentShopItemsIndex(), 3) << "an unknown type changes nothing";
  EXPECT_TRUE(log.Contains("there is no item type 9"));
}

TEST(MenuShop, ThePlayButtonLoadsThePlaySceneWhichWearsTheSelection) {
  MenuScene menu(Prepared([](engine::Settings& s) {
    s.SetInt("S_1", 2);
    s.SetInt("1_2", 1);
  }));
  ASSERT_TRUE(menu.Click("btnPlay"));
  menu.Frames(1);
  EXPECT_EQ(menu.world.scenes().activeScene().name, "game");
  engine::GameObject* visor = nullptr;
  menu.world.ForEachObject([&](engine::GameObject& o) {
    // The walk also meets templates, which are not part of the running scene, so they are skipped.
    if (o.name() == "visor" && !o.isTemplate()) visor = &o;
  });
  ASSERT_NE(visor, nullptr);
  // Checks the parents too, since an active visor under an inactive parent would not be visible.
  EXPECT_TRUE(visor->activeInHierarchy());
}

}  // namespace
