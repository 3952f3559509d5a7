// The rewarded offers and the advert timer: the free coins in the menu and beside the play-scene
// manager, the treasure bar, the native-advert button, the timer across scene loads.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/arena/gameManage.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/Reklamy.h"
#include "game/publisher/ShowAdOnClickBtn.h"
#include "game/publisher/Treasure.h"
#include "game/publisher/freeCoin.h"
#include "support/charselect_scene.h"

namespace {

using menu_test::MenuOptions;
using menu_test::MenuScene;

MenuOptions WithCoins(int coins) {
  MenuOptions o;
  o.prepare = [coins](engine::Settings& s) { s.SetInt("coin", coins); };
  return o;
}

// Needs at least one recorded command; in the menu scene start-up has already sent some. Read it
// right after the action under test, as a later command takes its place.
const engine::HostCommand& LastCommand(engine::World& w) { return w.host().commands().back(); }

// Plays the platform's side of the exchange. The frame after posting lets the message be handled
// before the caller checks its effects.
void HostSays(MenuScene& menu, std::string_view method, std::string_view text) {
  menu.world.host().Post(method, text);
  menu.Frames(1);
}

TEST(FreeCoin, AWatchedVideoPaysTheOfferIntoTheStoreTheLabelAndTheMenuManager) {
  MenuScene menu(WithCoins(120));
  auto* offer = menu.world.FindWithTag("gameManage")->GetComponent<game::freeCoin>();
  ASSERT_NE(offer, nullptr);
  // The manager and the test must refer to the same offer component, or the payout checked below
  // could belong to another one.
  EXPECT_EQ(menu.manager().freeCoinScript.get(), offer);
  ASSERT_EQ(offer->freeCoinText.size(), 1u);
  EXPECT_EQ(offer->freeCoinText[0]->text, "+50");
  engine::LogCapture log;
  ASSERT_TRUE(menu.Click("btnFreeCoin"));
  EXPECT_TRUE(log.Contains("ShowVideo"));
  EXPECT_EQ(LastCommand(menu.world).method, "TestADShowVideo");
  EXPECT_EQ(LastCommand(menu.world).text, "buy");
  HostSays(menu, "callMsg", "reward");
  // The offer of 50 is added to 120. The store, the label and the manager's own count are separate
  // copies, so each is checked for 170.
  EXPECT_EQ(menu.Stored("coin"), 170);
  EXPECT_EQ(menu.CoinLabel(), "170");
  EXPECT_EQ(menu.manager().coinCount, 170);
  HostSays(menu, "callMsg", "reward");  // one answer pays once
  EXPECT_EQ(menu.Stored("coin"), 170);
}

TEST(FreeCoin, AHugeStoredCountIsHeldAtTheLargestCountNotTurnedNegative) {
  // One case starts at the limit and the other crosses it: INT_MAX - 10 plus 50 would overshoot by
  // 40. Plain int addition would overflow there, which is undefined behaviour in C++.
  for (int stored : {INT_MAX, INT_MAX - 10}) {
    MenuScene menu(WithCoins(stored));
    auto* offer = menu.world.FindObjectOfType<game::freeCoin>();
    ASSERT_NE(offer, nullptr);
    // Pays out directly, without going through the button and the video.
    offer->coins();
    EXPECT_EQ(menu.Stored("coin"), INT_MAX) << "stored " << stored;
    EXPECT_EQ(menu.manager().coinCount, INT_MAX) << "stored " << stored;
    EXPECT_EQ(menu.CoinLabel(), std::to_string(INT_MAX));
  }
}

TEST(FreeCoin, AFailedOrUnansweredVideoChangesNothing) {
  MenuScene menu(WithCoins(120));
  ASSERT_TRUE(menu.Click("btnFreeCoin"));
  // An answer with empty text is not a reward. The failure and the late answer after it must not
  // pay either, so the balance is checked once all three have arrived.
  HostSays(menu, "callMsg", "");
  HostSays(menu, "callFail", "closed");
  HostSays(menu, "callMsg", "late");
  EXPECT_EQ(menu.Stored("coin"), 120);
  EXPECT_EQ(menu.CoinLabel(), "120");
  EXPECT_EQ(menu.manager().coinCount, 120);
}

// The offer's scene has gone by the time the host answers: nothing is paid, nothing breaks.
TEST(FreeCoin, AVideoAnsweredAfterTheMenuHasGoneChangesNothing) {
  MenuScene menu(WithCoins(120));
  ASSERT_TRUE(menu.Click("btnFreeCoin"));
  ASSERT_TRUE(menu.world.scenes().LoadScene("game"));
  menu.Frames(2);
  ASSERT_EQ(menu.world.scenes().activeScene().name, "game");
  // The play scene's manager keeps its own count, so it is noted before the answer arrives and
  // compared afterwards.
  const int playCoins = menu.world.FindWithTag("gameManage")->GetComponent<game::gameManage>()->coinCount;
  HostSays(menu, "callMsg", "reward");
  EXPECT_EQ(menu.Stored("coin"), 120);
  EXPECT_EQ(menu.world.FindWithTag("gameManage")->GetComponent<game::gameManage>()->coinCount, playCoins);
  // The receiver outlives the menu and still held the menu's callback. An empty Action shows that
  // the answer used it up, so a later answer cannot run it again.
  EXPECT_FALSE(game::ClientIdeMessage::Instance(menu.world)->Action) << "the answer took the callback";
}

// In the play scene the manager's count runs ahead of the store between save ticks; the payout
// keeps those coins.
TEST(FreeCoin, BesideThePlaySceneManagerThePayoutKeepsTheCoinsWonSinceTheLastSave) {
  MenuScene menu(WithCoins(500));
  menu.world.scenes().LoadScene("game");
  menu.Frames(2);
  engine::GameObject* managerObject = menu.world.FindWithTag("gameManage");
  ASSERT_NE(managerObject, nullptr);
  auto* arena = managerObject->GetComponent<game::gameManage>();
  ASSERT_NE(arena, nullptr);
  // The offer sits on the manager's own object, next to the arena manager whose count it must
  // respect.
  auto& offer = managerObject->AddComponent<game::freeCoin>();
  offer.freeCoinCount = 50;
  arena->coinCount = 530;  // 30 won, not saved yet
  offer.coins();
  // The payout builds on the live count: 530 + 50 = 580. Building on the stored 500 would give 550
  // and lose the 30 coins just won.
  EXPECT_EQ(menu.Stored("coin"), 580);
  EXPECT_EQ(arena->coinCount, 580);
}

TEST(FreeCoin, WithNoManagerTheCoinsAreStillStoredAndShortLabelListsAreLogged) {
  // A bare world with no scene loaded, so no object carries the manager tag and the offer has to
  // work from the store alone.
  engine::World world;
  world.settings().SetInt("coin", 7);
  engine::LogCapture log;
  auto& obj = world.CreateObject("offer");
  auto& label = world.CreateObject("label").AddComponent<engine::Text>();
  auto& button = world.CreateObject("button");
  {
    // The scope lets the fields be filled in before the offer starts up; the "+5" checked after it
    // closes comes from the count set inside it.
    engine::World::BuildScope scope(world);
    auto& offer = world.CreateObject("offer2").AddComponent<game::freeCoin>();
    offer.freeCoinCount = 5;
    offer.coinText.emplace_back(label);
    // Two buttons against a single price label is the mismatch that should be logged, not run past
    // the end of the shorter list.
    offer.freeCoinBtn = {engine::Ref<engine::GameObject>(button), engine::Ref<engine::GameObject>(obj)};
    offer.freeCoinText = {engine::Ref<engine::Text>(label)};
  }
  EXPECT_EQ(label.text, "+5");
  EXPECT_TRUE(log.Contains("2 buttons but only 1 price labels"));
  world.FindObjectOfType<game::freeCoin>()->coins();
  // The stored 7 plus the offer's 5 gives 12. The same label serves as price and coin label, so
  // its text changes from "+5" to "12".
  EXPECT_EQ(world.settings().GetInt("coin", 0), 12);
  EXPECT_EQ(label.text, "12");
}

// --- treasure ---

struct TreasureFixture {
  // Creates the receiver first, then assembles the offer inside a build scope that lasts to the
  // end of the constructor, so bar and button are wired before Treasure starts up.
  TreasureFixture() {
    receiver = &world.CreateObject("receiver").AddComponent<game::ClientIdeMessage>();
    engine::World::BuildScope scope(world);
    offerObject = &world.CreateObject("treasure");
    button = &offerObject->AddComponent<engine::Button>();
    bar = &world.CreateObject("bar", &offerObject->transform()).AddComponent<engine::Image>();
    bar->type = engine::Image::Type::Filled;
    auto& t = offerObject->AddComponent<game::Treasure>();
    t.bar = *bar;
    t.button = *button;
  }
  // Each comparison adds 0 or 1, so the sum is the number of requests matching both method and
  // text; other commands are ignored.
  int VideoCommands() {
    int n = 0;
    for (const auto& c : world.host().commands()) n += c.method == "ADShowVideo" && c.text == "Lucky bag rain";
    return n;
  }
  engine::World world;
  // These pointers do not own anything; the objects belong to the world and must not be used after
  // it removes them.
  game::ClientIdeMessage* receiver = nullptr;
  engine::GameObject* offerObject = nullptr;
  engine::Button* button = nullptr;
  engine::Image* bar = nullptr;
};

TEST(TreasureOffer, FiveQuickTapsAskForOneVideoAndHideTheOffer) {
  TreasureFixture f;
  engine::LogCapture log;
  EXPECT_EQ(f.bar->fillAmount(), 0.0f);
  // No frame runs between the taps, so the bar has no time to drain and they add up to a full
  // request.
  for (int i = 0; i < 5; ++i) f.button->onClick.Invoke();
  EXPECT_EQ(f.VideoCommands(), 1);
  EXPECT_FALSE(f.offerObject->activeSelf());
  EXPECT_EQ(f.bar->fillAmount(), 0.0f);
  EXPECT_TRUE(log.Contains("请求视频，需要指定类型 ZOperate.LBR 或 ZOperate.RP"));
  f.world.host().Post("callFail", "closed");
  f.world.Step(1.0f / 60);
  EXPECT_FALSE(log.Contains("删除此预制体"));
  // The argument true includes inactive objects, which is needed because the offer was hidden when
  // the video was requested.
  EXPECT_NE(f.world.FindObjectOfType<game::Treasure>(true), nullptr) << "a failed video leaves the offer (hidden)";
}

TEST(TreasureOffer, AWatchedVideoRemovesTheOffer) {
  TreasureFixture f;
  engine::LogCapture log;
  for (int i = 0; i < 5; ++i) f.button->onClick.Invoke();
  f.world.host().Post("callMsg", "ok");
  // Two frames leave room for the answer to be handled and for the object's removal to take
  // effect.
  f.world.RunFrames(2, 1.0f / 60);
  EXPECT_TRUE(log.Contains("获得道具事件处理，显示获取道具内容等"));
  EXPECT_TRUE(log.Contains("删除此预制体"));
  // Searching inactive objects as well tells a removed offer from one that is merely hidden.
  EXPECT_EQ(f.world.FindObjectOfType<game::Treasure>(true), nullptr);
}

TEST(TreasureOffer, TapsSpreadOverAQuarterSecondEachNeverReachHalf) {
  TreasureFixture f;
  for (int i = 0; i < 20; ++i) {
    f.button->onClick.Invoke();
    // About 18 frames pass after each tap, long enough for the bar to drain. Twenty taps at this
    // pace achieve less than five quick ones.
    f.world.RunFor(0.3f, 1.0f / 60);
  }
  EXPECT_EQ(f.VideoCommands(), 0);
  EXPECT_TRUE(f.offerObject->activeSelf());
  EXPECT_LT(f.bar->fillAmount(), 0.5f);
}

// --- native-advert button ---

TEST(NativeAdvertButton, ADefaultButtonSendsTheTestFormWithType108) {
  MenuScene menu;
  ASSERT_TRUE(menu.Click("btnNativeAd"));
  EXPECT_EQ(LastCommand(menu.world).method, "TestADShowNative");
  EXPECT_EQ(LastCommand(menu.world).text, "108");
}

// --- persistent objects and the advert timer ---

TEST(PublisherObjects, OneReceiverAndOneTimerLiveThroughSceneLoads) {
  MenuScene menu;
  auto* receiver = game::ClientIdeMessage::Instance(menu.world);
  auto* timer = game::Reklamy::Instance(menu.world);
  ASSERT_NE(receiver, nullptr);
  ASSERT_NE(timer, nullptr);
  // Starts after the menu has been built, so the messages counted below come from the three loads
  // in the loop and not from the first start-up.
  engine::LogCapture log;
  for (const char* scene : {"game", "charSelect", "game"}) {
    menu.world.scenes().LoadScene(scene);
    menu.Frames(2);
    EXPECT_EQ(menu.world.FindObjectsOfType<game::ClientIdeMessage>(true).size(), 1u) << scene;
    EXPECT_EQ(menu.world.FindObjectsOfType<game::Reklamy>(true).size(), 1u) << scene;
  }
  // Comparing pointers shows that the original objects survived; a count of one alone would also
  // hold if each load replaced them.
  EXPECT_EQ(game::ClientIdeMessage::Instance(menu.world), receiver);
  EXPECT_EQ(game::Reklamy::Instance(menu.world), timer);
  EXPECT_EQ(log.Count("销毁自身"), 3u);
  size_t ready = 0;
  for (const auto& c : menu.world.host().commands()) ready += c.method == "onReady";
  // Counts over the whole life of the world, including the menu's first start, so later scene
  // loads must not announce readiness again.
  EXPECT_EQ(ready, 1u);
}

TEST(PublisherObjects, LoadingTheGameLogsReklamaONHalfAMinuteLaterAndTheMenuSchedulesNothing) {
  MenuScene menu;
  engine::LogCapture log;
  menu.world.scenes().LoadScene("charSelect");
  menu.Frames(1);
  // Runs well past the half minute, so a timer started by loading the menu would have logged by
  // now.
  menu.world.RunFor(40, 1.0f / 60);
  EXPECT_FALSE(log.Contains("ReklamaON"));
  menu.world.scenes().LoadScene("game");
  menu.Frames(1);
  // The two runs bracket the moment: nothing by 30.4 seconds after the load, and exactly one
  // message by 30.6.
  menu.world.RunFor(30.4f, 1.0f / 60);
  EXPECT_FALSE(log.Contains("ReklamaON"));
  menu.world.RunFor(0.2f, 1.0f / 60);
  EXPECT_EQ(log.Count("ReklamaON"), 1u);
}

}  // namespace
