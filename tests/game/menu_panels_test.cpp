// The menu scene's camera move, panels, volumes, rating states, links, privacy request,
// developer buttons and loaders, on the real scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/menu/LoadingScene.h"
#include "game/publisher/LanguageManager.h"
#include "support/charselect_scene.h"

namespace {

using menu_test::MenuOptions;
using menu_test::MenuScene;

// Wraps a callback that fills the stored settings before the menu reads them, so a test can begin
// as if the player had been here before.
MenuOptions Prepared(std::function<void(engine::Settings&)> prepare) {
  MenuOptions o;
  o.prepare = std::move(prepare);
  return o;
}

// --- camera ---

TEST(MenuCamera, TheCameraReachesTheSpotInFixedStepsAndStops) {
  MenuScene menu;
  auto& m = menu.manager();
  const engine::Vec3 spot = m.GlassesCamera->position();
  m.ChangeCamera(1);
  EXPECT_EQ(m.nextCameraPosition(), spot);
  // The camera travels 20 units a second in fixed steps, so this is the furthest it may get in one
  // of them.
  const float step = 20 * menu.world.fixedDeltaTime();
  engine::Vec3 last = menu.CameraPosition();
  int frames = 0;
  // The bound of 200 frames turns a camera that never arrives into a failed check instead of a
  // test that hangs.
  while (m.canMoveCamera() && frames < 200) {
    menu.Frames(1);
    ++frames;
    EXPECT_LE(engine::Distance(last, menu.CameraPosition()), step + 1e-4f);
    last = menu.CameraPosition();
  }
  EXPECT_FALSE(m.canMoveCamera());
  EXPECT_EQ(menu.CameraPosition(), spot) << "placed exactly on the spot";
  const float distance = engine::Distance(m.MenuCamera->position(), spot);
  // The menu opens with the camera on the MenuCamera spot, so the way starts there. The last step
  // is shortened to land on the target: a way of 4.1 steps takes 5 frames.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(distance / step)));
  menu.Frames(5);
  EXPECT_EQ(menu.CameraPosition(), spot);
}

// Types 2 and 3 share one spot. A type above 4 has none, so the target of the previous call stays,
// but the move is started all the same.
TEST(MenuCamera, EachItemTypeHasItsSpotAndFurtherTypesRestartTheMoveToTheOldTarget) {
  MenuScene menu;
  auto& m = menu.manager();
  const engine::Ref<engine::Transform>* spots[] = {&m.DefaultCamera, &m.GlassesCamera, &m.ColarsCamera, &m.ColarsCamera,
                                                   &m.FlagsCamera};
  for (int t = 0; t < 5; ++t) {
    m.ChangeCamera(t);
    EXPECT_EQ(m.nextCameraPosition(), (*spots[t])->position()) << "type " << t;
  }
  menu.Frames(120);
  // The camera has to be at rest first, otherwise the check for a restarted move would pass on the
  // old one.
  ASSERT_FALSE(m.canMoveCamera());
  // Pushed away by hand, because a move restarted from its own target could not be told from none.
  engine::Camera::main(menu.world)->transform().SetPosition({5, 5, -5});
  m.ChangeCamera(5);
  EXPECT_EQ(m.nextCameraPosition(), m.FlagsCamera->position());
  EXPECT_TRUE(m.canMoveCamera());
  menu.Frames(120);
  EXPECT_EQ(menu.CameraPosition(), m.FlagsCamera->position());
}

// --- panels ---

TEST(MenuPanels, TheShopAlwaysOpensWithTheSelectButtonAndTheMenuRedressesTheCharacter) {
  // "S_0" holds the worn item of type 0, so the character starts with item 1 on. That lets the end
  // of the test tell redressing from plain undressing.
  MenuScene menu(Prepared([](engine::Settings& s) { s.SetInt("S_0", 1); }));
  auto& m = menu.manager();
  m.SelectShopItems(2);  // a scarf that is not owned: price and buy button show
  ASSERT_TRUE(menu.BuyShown());
  m.ShowCharSelect();
  EXPECT_TRUE(m.CharSelect->activeSelf());
  EXPECT_FALSE(m.Menu->activeSelf());
  EXPECT_TRUE(menu.SelectShown());
  EXPECT_FALSE(menu.BuyShown());
  EXPECT_FALSE(menu.PriceShown());
  // Opening the shop resets the item but not the type: after the scarf tab it stands on item 0 of
  // type 2, which is why the next button below brings up a scarf.
  EXPECT_EQ(m.currentShopItemIndex(), 0);
  EXPECT_EQ(m.currentShopItemsIndex(), 2) << "the type stays";
  EXPECT_EQ(m.nextCameraPosition(), m.DefaultCamera->position());

  m.NextButton();  // a scarf is shown while browsing
  EXPECT_FALSE(menu.Worn(2).empty());
  m.ShowSettings();
  EXPECT_TRUE(m.Settings->activeSelf());
  EXPECT_TRUE(m.CharSelect->activeSelf()) << "settings leave the shop panel as it is";
  m.ShowMenu();
  EXPECT_FALSE(m.Settings->activeSelf());
  EXPECT_FALSE(m.CharSelect->activeSelf());
  EXPECT_TRUE(m.Menu->activeSelf());
  EXPECT_TRUE(menu.Worn(2).empty()) << "the browsed scarf is taken off again";
  // ShowMenu dresses the character from what is stored, so the browsed scarf goes and item 1 of
  // type 0 is still worn.
  EXPECT_EQ(menu.Worn(0), std::vector<int>{1});
  EXPECT_EQ(m.nextCameraPosition(), m.MenuCamera->position());
}

TEST(MenuPanels, TheButtonsSwitchThePanels) {
  MenuScene menu;
  ASSERT_TRUE(menu.Click("btnShop"));
  EXPECT_TRUE(menu.Shown("tab 4"));
  EXPECT_FALSE(menu.Shown("btnPlay"));
  // The shop and the settings each have a btnBack, so the panel's name must be part of the path.
  ASSERT_TRUE(menu.Click("CharSelect/btnBack"));
  ASSERT_TRUE(menu.Click("btnSettings"));
  EXPECT_TRUE(menu.Shown("btnSave"));
  ASSERT_TRUE(menu.Click("Settings/btnBack"));
  EXPECT_TRUE(menu.Shown("btnPlay"));
  EXPECT_FALSE(menu.Shown("btnSave"));
}

// --- volumes ---

TEST(MenuVolumes, WithNothingStoredBothSlidersShowFiveAndTheMusicPlaysAtHalf) {
  MenuScene menu;
  auto& m = menu.manager();
  EXPECT_EQ(m.MusicSlider->value(), 5);
  EXPECT_EQ(m.EffectsSlider->value(), 5);
  // Sliders run from 0 to 10 and the volume is a tenth of the slider, so 5 gives 0.5.
  EXPECT_FLOAT_EQ(m.MusicSource->volume(), 0.5f);
  EXPECT_TRUE(m.MusicSource->ignoreListenerVolume()) << "the effects volume never scales the music";
}

TEST(MenuVolumes, StoredVolumesAreReadThroughTheSliders) {
  struct Case {
    int stored;
    float slider, volume;
  };
  // Two values inside the range and two outside it. 25 is held at 10 and plays at full volume, -3
  // is held at 0 and is silent; the bounds themselves count as valid, so 0 logs nothing.
  for (Case c : {Case{8, 8, 0.8f}, Case{0, 0, 0}, Case{25, 10, 1}, Case{-3, 0, 0}}) {
    // Set up before the menu, because the warning is logged while the scene starts.
    engine::LogCapture log;
    MenuScene menu(Prepared([c](engine::Settings& s) { s.SetInt("Music", c.stored); }));
    EXPECT_EQ(log.Contains("stored \"Music\" of " + std::to_string(c.stored) + " is outside 0..10"),
              c.stored < 0 || c.stored > 10);
    EXPECT_EQ(menu.manager().MusicSlider->value(), c.slider) << "stored " << c.stored;
    EXPECT_FLOAT_EQ(menu.manager().MusicSource->volume(), c.volume) << "stored " << c.stored;
    // The stored value stays even when it is out of range; only the slider holds it within its
    // limits.
    EXPECT_EQ(menu.Stored("Music"), c.stored) << "reading changes nothing stored";
  }
}

TEST(MenuVolumes, SavingStoresWholeTenthsAndOnlySavingStores) {
  for (bool wholeNumbers : {true, false}) {  // the scene's sliders, and one that keeps fractions
    MenuScene menu;
    auto& m = menu.manager();
    m.MusicSlider->SetWholeNumbers(wholeNumbers);
    // Just below 8, to show that the fraction is cut and not rounded: 7 is stored whether or not
    // the slider itself keeps fractions.
    m.MusicSlider->SetValue(7.9f);
    m.EffectsSlider->SetValue(3);
    // Stored answers -12345 for a key under which nothing is saved, here and in the tests below.
    EXPECT_EQ(menu.Stored("Music"), -12345) << "moving a slider stores nothing";
    m.SaveSoundSettings();
    EXPECT_EQ(menu.Stored("Music"), 7) << "whole numbers " << wholeNumbers;
    EXPECT_EQ(menu.Stored("Effects"), 3);
    // The volume follows the stored whole number, 7/10, and not the 7.9 the slider was given.
    EXPECT_FLOAT_EQ(m.MusicSource->volume(), 0.7f);
    EXPECT_TRUE(m.MusicSource->ignoreListenerVolume());
  }
}

TEST(MenuVolumes, TheSaveButtonStoresAndReturnsToTheMenu) {
  MenuScene menu;
  menu.Click("btnSettings");
  menu.manager().MusicSlider->SetValue(9);
  ASSERT_TRUE(menu.Click("btnSave"));
  EXPECT_EQ(menu.Stored("Music"), 9);
  EXPECT_TRUE(menu.Shown("btnPlay"));
}

// --- rating ---

TEST(MenuRating, RatingStatesMoveUpAndAreNeverLowered) {
  // State 1 means asked to wait and 2 means settled. RateLater writes 1 only over something lower,
  // so a settled player is not asked again by a later call.
  MenuScene menu;
  auto& m = menu.manager();
  m.RateLater();
  EXPECT_EQ(menu.Stored("RateState"), 1);
  EXPECT_TRUE(m.Menu->activeSelf());
  EXPECT_FALSE(m.RateWindow->activeSelf());
  m.RateApp();
  EXPECT_EQ(menu.Stored("RateState"), 2);
  ASSERT_EQ(menu.opener->urls.size(), 1u);
  EXPECT_EQ(menu.opener->urls[0], std::string("market://details?id=") + menu_test::kPackage);
  m.RateLater();
  EXPECT_EQ(menu.Stored("RateState"), 2);

  // A second scene with settings of its own, since the first has already reached 2 through RateApp
  // and could not show that StopRating gets there too.
  MenuScene never;
  never.manager().StopRating();
  EXPECT_EQ(never.Stored("RateState"), 2);
  never.manager().RateLater();
  EXPECT_EQ(never.Stored("RateState"), 2);
}

// The identifier is checked before the opener is called. As no link is tried, the state is not
// written either, and the player can still be asked later.
TEST(MenuRating, AStoreLinkWithAPlaceholderIdentifierOpensNothing) {
  for (std::string package : {"com.example.XXXXXX", ""}) {
    MenuOptions o;
    o.package = package;
    MenuScene menu(o);
    engine::LogCapture log;
    menu.manager().RateApp();
    EXPECT_TRUE(log.Contains("UIMain: You didn't replace your app links!")) << "'" << package << "'";
    EXPECT_TRUE(menu.opener->urls.empty());
    EXPECT_EQ(menu.Stored("RateState"), -12345);
  }
}

TEST(MenuRating, ALinkTheOpenerCannotStartStillEndsTheRatingRequests) {
  MenuScene menu;
  // Here the link is valid and the opener is called but reports failure. The state goes to 2
  // anyway, so it depends on the attempt and not on its outcome.
  menu.opener->answer = false;
  menu.manager().RateApp();
  EXPECT_EQ(menu.opener->urls.size(), 1u);
  EXPECT_EQ(menu.Stored("RateState"), 2);
}

// The count is raised first and then tested: 2 stored makes this start the third and opens the
// window, 5 makes it the sixth. State 1 still opens it, state 2 does not. A negative count starts
// over at 1, and so does the largest int, which could not be raised without overflow.
TEST(MenuRating, TheRateWindowOpensOnEveryThirdMenuStartWhileUnanswered) {
  struct Case {
    int starts, state;
    bool opens;
    int counted;
  };
  for (Case c : {Case{0, 0, false, 1}, Case{1, 0, false, 2}, Case{2, 0, true, 3}, Case{5, 1, true, 6},
                 Case{2, 2, false, 3}, Case{3, 0, false, 4}, Case{-5, 0, false, 1}, Case{2147483647, 0, false, 1}}) {
    MenuScene menu(Prepared([c](engine::Settings& s) {
      s.SetInt("MenuStarts", c.starts);
      s.SetInt("RateState", c.state);
    }));
    auto& m = menu.manager();
    EXPECT_EQ(m.RateWindow->activeSelf(), c.opens) << c.starts + 1 << ". start, state " << c.state;
    // The rating window takes the menu's place, so exactly one of the two is active after the
    // start.
    EXPECT_EQ(m.Menu->activeSelf(), !c.opens);
    EXPECT_EQ(menu.Stored("MenuStarts"), c.counted);
  }
}

TEST(MenuRating, TheRateWindowButtonsAnswerAndCloseIt) {
  struct Case {
    const char* button;
    int state;
    size_t links;
  };
  for (Case c : {Case{"btnRate", 2, 1}, Case{"btnNever", 2, 0}, Case{"btnRateLater", 1, 0}}) {
    // Two earlier starts make this one the third, so the window is open without any call from the
    // test.
    MenuScene menu(Prepared([](engine::Settings& s) { s.SetInt("MenuStarts", 2); }));
    ASSERT_TRUE(menu.Shown("btnRate"));
    ASSERT_TRUE(menu.Click(c.button));
    EXPECT_EQ(menu.Stored("RateState"), c.state) << c.button;
    EXPECT_EQ(menu.opener->urls.size(), c.links) << c.button;
    EXPECT_FALSE(menu.manager().RateWindow->activeSelf()) << c.button;
    EXPECT_TRUE(menu.Shown("btnPlay")) << c.button;
  }
}

// --- links and host ---

TEST(MenuLinks, TheLinkButtonsOpenTheirPagesAndThePrivacyButtonAsksTheHost) {
  MenuScene menu;
  auto& m = menu.manager();
  // Clicked in the order in which the addresses are compared below; the opener keeps them in the
  // order they came.
  for (const char* b : {"btnFacebook", "btnGplus", "btnYoutube", "btnMoreGames"}) ASSERT_TRUE(menu.Click(b)) << b;
  ASSERT_EQ(menu.opener->urls.size(), 4u);
  EXPECT_EQ(menu.opener->urls[0], m.facebookLink);
  EXPECT_EQ(menu.opener->urls[1], m.gplusLink);
  EXPECT_EQ(menu.opener->urls[2], m.youtubeLink);
  // The search text is escaped for use in an address, so each blank becomes %20.
  EXPECT_EQ(menu.opener->urls[3], m.storeSearchPrefix + "Arena%20Bash%20Games");
  // Each address must also pass the platform's own check, or the button would be refused at run
  // time.
  for (const std::string& url : menu.opener->urls) EXPECT_TRUE(engine::PlatformServices::IsOpenableUrl(url)) << url;

  menu.Click("btnSettings");
  ASSERT_TRUE(menu.Click("btnPrivacy"));
  const auto& commands = menu.world.host().commands();
  ASSERT_EQ(commands.size(), 3u);  // the receiver's "onReady", the start-up's "onReqOperate"
  EXPECT_EQ(commands[2].method, "YinSiZhengCe");
  EXPECT_EQ(commands[2].text, "");
}

// The scheme decides: a file address is turned down before the opener is called, and the log line
// quotes it so that a wrong entry in the scene can be found.
TEST(MenuLinks, ALinkOfAnotherKindIsRefusedWithALogLine) {
  MenuScene menu;
  menu.manager().facebookLink = "file:///etc/passwd";
  engine::LogCapture log;
  menu.manager().Facebook();
  EXPECT_TRUE(menu.opener->urls.empty());
  EXPECT_TRUE(log.Contains("refused to open the link 'file:///etc/passwd'"));
}

// --- developer buttons and loaders ---

TEST(MenuDeveloper, EraseAllGrantsTheStartingCoinsAgainAndAsksTheHostOnceMore) {
  MenuOptions o;
  o.dev = true;
  o.prepare = [](engine::Settings& s) {
    // Each of these must be gone after the erase. Coins, clothes and music differ from their
    // starting values, so a value left behind shows.
    s.SetInt("coin", 42);
    s.SetInt("S_0", 1);
    s.SetInt("Music", 9);
    s.SetInt("RateState", 2);
  };
  MenuScene menu(o);
  auto& m = menu.manager();
  ASSERT_EQ(menu.Worn(0), std::vector<int>{1});
  // An item of another type is put on while browsing, so the erase has to take off both what is
  // stored and what is only being tried on.
  m.SelectShopItems(1);
  m.NextButton();
  ASSERT_TRUE(menu.Click("btnDeleteAllPrefs"));
  // Erasing leads to the same state as a first start, which grants 500 coins, so the key is
  // written again and not just removed. The manager's own count and the label must agree with it.
  EXPECT_EQ(menu.Stored("coin"), 500);
  EXPECT_EQ(m.coinCount, 500);
  EXPECT_EQ(menu.CoinLabel(), "500");
  // Unlike the coins, the rating state gets no new value, so the player can be asked again.
  EXPECT_EQ(menu.Stored("RateState"), -12345);
  for (int t = 0; t < 5; ++t) EXPECT_TRUE(menu.Worn(t).empty()) << "type " << t;
  EXPECT_EQ(m.MusicSlider->value(), 5);
  EXPECT_FLOAT_EQ(m.MusicSource->volume(), 0.5f);
  EXPECT_FALSE(menu.PriceShown());
  const auto& commands = menu.world.host().commands();
  // The start-up request was the second command; the erase sends the same request once more.
  ASSERT_EQ(commands.size(), 3u);  // "onReady" first
  EXPECT_EQ(commands[2].method, "onReqOperate");
  EXPECT_EQ(commands[2].text, "1");
}

// 2147400000 + 100000 is 2147500000, above the largest int of 2147483647, so the sum is held there
// instead of wrapping to a negative balance.
TEST(MenuDeveloper, AddMoreMoneyGrantsAHundredThousandHeldWithinRange) {
  MenuOptions o;
  o.dev = true;
  o.prepare = [](engine::Settings& s) { s.SetInt("coin", 2147400000); };
  MenuScene menu(o);
  ASSERT_TRUE(menu.Click("btnAddMoreMoney"));
  EXPECT_EQ(menu.Stored("coin"), 2147483647);
  MenuScene plain(o);
  // The balance lives twice, in the settings and in the manager, so both are set to keep them in
  // step before the grant: 7 + 100000 = 100007.
  plain.world.settings().SetInt("coin", 7);
  plain.manager().coinCount = 7;
  plain.manager().AddMoreMoney();
  EXPECT_EQ(plain.Stored("coin"), 100007);
  EXPECT_EQ(plain.CoinLabel(), "100007");
}

TEST(MenuDeveloper, WithoutTheDeveloperSwitchTheErasingButtonsAreNotThere) {
  MenuScene menu;
  EXPECT_FALSE(menu.Shown("btnDeleteAllPrefs"));
  EXPECT_FALSE(menu.Shown("btnAddMoreMoney"));
  // With nothing stored, a first start grants 500 coins without the developer switch too.
  EXPECT_EQ(menu.manager().coinCount, 500);
}

TEST(MenuLoaders, TheLoadingSceneLoadsItsSceneInTheBackgroundAndTheKeyRErasesOnlyWhenAllowed) {
  for (bool allowed : {false, true}) {
    engine::World world;
    engine::Input::Install(world);
    world.settings().SetInt("coin", 77);
    world.scenes().Register("next", 5, [](engine::World& w) { w.CreateObject("arrived"); });
    world.scenes().Register("loading", 1, [allowed](engine::World& w) {
      // The builder sets the fields before the loader runs its first frame, so the scene name and
      // the switch are in place when it starts to load.
      auto& loader = w.CreateObject("loader").AddComponent<game::LoadingScene>();
      loader.mainScene = "next";
      loader.eraseOnKeyR = allowed;
    });
    world.scenes().LoadSceneNow("loading");
    engine::LogCapture log;
    engine::Input::Of(world)->FeedKeyPress("r");
    world.RunFrames(1);
    // Read without a fallback, an erased key gives 0.
    EXPECT_EQ(world.settings().GetInt("coin"), allowed ? 0 : 77);
    EXPECT_EQ(log.Contains("已清除数据"), allowed);
    // The load is asked for in the first frame but takes effect later, so the loading scene is
    // still there to answer the key in that frame.
    EXPECT_EQ(world.Find("arrived"), nullptr) << "not in the asking frame";
    world.RunFrames(2);
    EXPECT_EQ(world.scenes().activeScene().name, "next");
    EXPECT_NE(world.Find("arrived"), nullptr);
  }
}

// The loading scene's loader and the language manager that outlives every scene both listen for
// R: one press erases once, with one log line, and the next press erases again.
TEST(MenuLoaders, OnePressOfRErasesOnceWhereTheLoaderAndTheLanguageManagerBothListen) {
  engine::World world;
  engine::Input::Install(world);
  world.scenes().Register("next", 5, [](engine::World&) {});
  world.scenes().Register("loading", 1, [](engine::World& w) {
    w.CreateObject("LanguageManager").AddComponent<game::LanguageManager>().eraseOnKeyR = true;
    auto& loader = w.CreateObject("loader").AddComponent<game::LoadingScene>();
    loader.mainScene = "next";
    loader.eraseOnKeyR = true;
  });
  world.scenes().LoadSceneNow("loading");
  engine::LogCapture log;
  // Stored after the scene has loaded, so that only the key press can remove it. The fallback of
  // -1 below tells an erased key from a stored 0.
  world.settings().SetInt("coin", 77);
  engine::Input::Of(world)->FeedKeyPress("r");
  world.RunFrames(1);
  EXPECT_EQ(world.settings().GetInt("coin", -1), -1);
  // Both listeners see the press in the same frame, so a second erase would change nothing in the
  // settings; only the number of log lines reveals it.
  EXPECT_EQ(log.Count("已清除数据"), 1u);
  // Puts a value back so that an erase left over from the first press would show in the next
  // frame.
  world.settings().SetInt("coin", 5);
  world.RunFrames(1);
  EXPECT_EQ(world.settings().GetInt("coin", -1), 5) << "one press, one erase";
  engine::Input::Of(world)->FeedKeyPress("r");
  world.RunFrames(1);
  EXPECT_EQ(world.settings().GetInt("coin", -1), -1) << "the next press erases again";
  EXPECT_EQ(log.Count("已清除数据"), 2u);
}

}  // namespace
