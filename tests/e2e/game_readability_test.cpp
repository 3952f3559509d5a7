// What the play scene shows so the player can read it: the weapon bar names each weapon, marks
// the tab shown and the page, a locked weapon tells how many coins are missing, the counter pops
// as coins land in it, a launcher's foot stays on the floor, and the flame thrower's flames die
// out in the air.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "game/arena/weapon_bar_display.h"
#include "game/weapons/coin_point_anchor.h"
#include "game/weapons/flame_puff.h"
#include "game/weapons/prop.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::Vec3;

// Finds the k-th visible object of that name, counting from 1 in the world's own order. The result
// is null when there are fewer, or when the k-th has no Text; the search does not move on to a
// later one.
engine::Text* Label(GameRun& run, std::string_view name, int k = 1) {
  int seen = 0;
  engine::Text* found = nullptr;
  run.world().ForEachObject([&](engine::GameObject& o) {
    if (found || o.isTemplate() || !o.activeInHierarchy() || o.name() != name) return;
    if (++seen == k) found = o.GetComponent<engine::Text>();
  });
  return found;
}

TEST(WeaponBar, NamesEveryWeaponAndShowsTheTabAndThePage) {
  GameRun run;
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  run.Frames(2);
  auto* first = Label(run, "weaponName");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text, "Bow");
  auto* page = Label(run, "pageText");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->text, "1 / 1");
  // Reads the colour anew on each call, so the same helper serves before and after a tab change.
  auto tabColor = [&](const char* tab) { return run.Control(tab)->GetComponent<engine::Image>()->color; };
  EXPECT_NE(tabColor("tabWeapon"), tabColor("tabGun")) << "the shown tab stands out";
  ASSERT_TRUE(run.Click("tabGun"));
  run.Frames(1);
  // Compared with the display's own two colours, so a restyled bar does not break the test.
  EXPECT_EQ(tabColor("tabGun"), run.Control("WeaponsSelector")->GetComponent<game::WeaponBarDisplay>()->tabActive);
  EXPECT_EQ(tabColor("tabWeapon"), run.Control("WeaponsSelector")->GetComponent<game::WeaponBarDisplay>()->tabIdle);
  // The label found for the first tab is read again here: changing tabs rewrites its text.
  EXPECT_EQ(page->text, "1 / 2") << "the gun list holds more than a page";
  ASSERT_TRUE(run.Click("NextButton"));
  run.Frames(1);
  EXPECT_EQ(page->text, "2 / 2");
}

TEST(WeaponBar, PageLabelsCountTwelveButtonsAPage) {
  // pageIndex is the index of a button in the list, not a page number.
  struct Case {
    int pageIndex, buttons;
    const char* label;
  };
  // Index 29 of 30 buttons: 29 / 12 is 2 in whole numbers, so page 3, and 30 buttons need 3 pages.
  // Twelve buttons still fit one page, the thirteenth opens a second, and an empty list reads as
  // one page.
  for (Case c : {Case{0, 0, "1 / 1"}, Case{0, 12, "1 / 1"}, Case{0, 13, "1 / 2"}, Case{12, 13, "2 / 2"},
                 Case{24, 30, "3 / 3"}, Case{29, 30, "3 / 3"}, Case{11, 30, "1 / 3"}})
    EXPECT_EQ(game::WeaponBarDisplay::PageLabel(c.pageIndex, c.buttons), c.label) << c.pageIndex << " of " << c.buttons;
}

TEST(WeaponBar, ALockedWeaponShowsTheCoinsStillMissing) {
  // Stored before the scene is built, so the bar opens with 60 coins: 250 - 60 leaves the 190
  // expected below.
  GameRun run([](engine::Settings& s) { s.SetInt("coin", 60); });
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  run.Frames(2);
  // The second weapon of the first list is locked (the crossbow, 250 coins).
  auto* missing = Label(run, "missing");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->text, "need 190");
  // Set directly, without a payment or a rebuilt list: the label has to follow the count by itself
  // within a frame.
  run.manager().coinCount = 400;
  run.Frames(1);
  EXPECT_EQ(missing->text, "unlock");
}

// Whether `text` has a letter of the Latin alphabet, and whether it has a character beyond ASCII
// (every Chinese character is one).
bool HasLatinLetter(std::string_view text) {
  // The cast is needed because isalpha is undefined for negative values, which the bytes of a
  // Chinese character are where char is signed.
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}
bool HasNonAscii(std::string_view text) {
  // In UTF-8 each byte of a character beyond ASCII is 0x80 or higher, so one such byte is enough.
  // Without the cast a signed char would never reach 0x80.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

TEST(NotEnoughCoins, TheNoticeSpeaksOnlyTheRunsLanguage) {
  for (game::Language language : {game::Language::Chinese, game::Language::English}) {
    // Names the language in a failure, since both runs share the same checks.
    SCOPED_TRACE(std::string(game::NameOf(language)));
    // The values before the language repeat the constructor's defaults; they are spelled out to
    // reach the last parameter.
    GameRun run([](engine::Settings&) {}, 7, false, {1280, 720}, language);
    run.Frames(1);
    ASSERT_TRUE(run.Click("btnShowWeapons"));
    ASSERT_TRUE(run.Click("tabGun"));
    ASSERT_TRUE(run.Click("weapon 2/btnUnlock"));  // the rifle, 300 coins, with none
    engine::GameObject& notice = *run.manager().noMoneyUI;
    ASSERT_TRUE(notice.activeSelf());
    std::vector<engine::Text*> labels = notice.GetComponentsInChildren<engine::Text>();
    // Keeps the loop below from passing on an empty list of labels.
    EXPECT_GE(labels.size(), 3u) << "the title, the hint and the close button";
    for (engine::Text* label : labels) {
      const std::string& name = label->gameObject().name();
      EXPECT_FALSE(label->text.empty()) << name;
      // The two checks are not mirror images. Digits and ASCII punctuation pass in both languages,
      // while a single typographic dash or quote fails the English notice.
      if (language == game::Language::Chinese)
        EXPECT_FALSE(HasLatinLetter(label->text)) << name << ": " << label->text;
      else
        EXPECT_FALSE(HasNonAscii(label->text)) << name << ": " << label->text;
    }
  }
}

TEST(CoinCounter, PopsWhenCoinsLandNotWhenTheHitPays) {
  GameRun run;
  run.Frames(2);
  auto* anchor = run.world().FindWithTag("coinPoint")->GetComponent<game::CoinPointAnchor>();
  auto* pop = anchor->counterPop.get();
  ASSERT_NE(pop, nullptr);
  // A payment of 10 sends three coins flying, which the arrivals at the end confirm.
  run.manager().coinAdd(10);
  run.Frames(1);
  EXPECT_NE(pop->currentTrigger(), "arrive") << "nothing has landed yet";
  int arrivals = 0;
  bool popped = false;
  for (int f = 0; f < 100; ++f) {
    run.Frames(1);
    // Remembered once seen, because the trigger read on a later frame may be another one.
    popped = popped || pop->currentTrigger() == "arrive";
    arrivals = anchor->arrivals();
  }
  EXPECT_EQ(arrivals, 3) << "each of the three coins lands";
  EXPECT_TRUE(popped);
}

TEST(CoinCounter, CoinsShrinkAsTheyNearTheCountersPoint) {
  GameRun run;
  run.Frames(2);
  auto& point = *run.world().FindWithTag("coinPoint");
  auto* anchor = point.GetComponent<game::CoinPointAnchor>();
  run.manager().coinAdd(10);
  // Counts the samples in both zones, so the test cannot pass without having looked at a coin far
  // away and one close by.
  int far = 0, near = 0;
  std::vector<engine::GameObject*> coins;
  for (int f = 0; f < 100; ++f) {
    run.Frames(1);
    coins.clear();
    run.world().FindGameObjectsWithTag("coinFly", coins);
    for (engine::GameObject* coin : coins) {
      // Coins that are not in flight may still carry the tag, and their size says nothing.
      if (!coin->activeInHierarchy()) continue;
      const float d = engine::Distance(coin->transform().position(), point.transform().position());
      const float size = coin->transform().localScale().x;
      // Sizes between the two zones are left unchecked: the 0.2 keeps clear of the edge where
      // shrinking begins, and the near zone starts halfway between that edge and the arrival
      // radius.
      if (d > anchor->shrinkFrom + 0.2f) {
        ++far;
        EXPECT_FLOAT_EQ(size, 1) << "full size far from the counter";
      } else if (d < (anchor->shrinkFrom + anchor->arrivalRadius) / 2) {
        ++near;
        EXPECT_LT(size, 0.75f) << "smaller close to it, at " << d;
        EXPECT_GE(size, anchor->smallest);
      }
    }
  }
  EXPECT_GT(far, 0);
  EXPECT_GT(near, 0);
}

TEST(Launchers, TheFootStaysOnTheFloorWhenTheLauncherAimsUp) {
  GameRun run;
  run.Frames(2);
  auto& bow = run.world().Instantiate(*run.manager().atkObj[0], Vec3{0, 0, -4}, engine::Quat::Identity());
  // Lets the new bow start up before it is turned, so the foot has to correct a tilt that comes
  // later.
  run.Frames(1);
  bow.transform().SetRotation(engine::Quat::Euler(-35, 20, 0));  // aiming up at the head
  run.Frames(1);
  engine::Transform* foot = bow.transform().Find("base");
  ASSERT_NE(foot, nullptr);
  // Turns the foot's own up direction into world space. A y near 1 means the pitch of -35 degrees
  // is cancelled; a turn about the vertical would not change it.
  Vec3 up = foot->rotation() * Vec3::Up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "the foot lies flat";
  EXPECT_NEAR(foot->position().y, 0.03f, 1e-3f) << "on the floor";
}

TEST(FlameThrower, FlamesSwellSlowAndDieOutInTheAir) {
  GameRun run;
  run.Frames(2);
  const engine::GameObject* flame = nullptr;
  for (auto& weapon : run.manager().atkObj)
    if (weapon && weapon->name() == "flame thrower") flame = weapon->GetComponent<game::prop>()->bullet.get();
  ASSERT_NE(flame, nullptr);
  // A puff shot up and past the target from the side, as a flame thrower aims at the head.
  auto& puff = run.world().Instantiate(*flame, Vec3{-3, 1.5f, -1}, engine::Quat::Euler(-20, 90, 0));
  auto* body = puff.GetComponent<engine::Rigidbody>();
  // Nothing fires this puff, so the test gives it its speed: 6.7 along its forward direction,
  // about 2.3 of it upwards at 20 degrees.
  body->SetVelocity(puff.transform().forward() * 6.7f);
  auto* life = puff.GetComponent<game::FlamePuff>();
  const Vec3 start = puff.transform().position();
  // Taken before any frame has run, while the flame still has its starting size.
  const float size0 = life->fire->lossyScale().x;
  run.Seconds(0.5f);
  EXPECT_TRUE(life->burning());
  EXPECT_GT(life->fire->lossyScale().x, size0 * 2) << "it spreads";
  EXPECT_LT(body->velocity().Length(), 6.7f * 0.6f) << "it slows";
  auto flameLook = life->fire->gameObject().GetComponent<engine::Renderer>()->material();
  EXPECT_LT(flameLook->color().a, life->hot.a - 0.1f) << "it thins out";
  run.Seconds(1.0f);
  // 1.5 s after the start the flame is out, but the puff object must still exist, as it is read
  // until 4.5 s.
  EXPECT_FALSE(life->burning());
  EXPECT_FALSE(puff.GetComponent<engine::Collider>()->enabled()) << "a dead flame burns nothing";
  EXPECT_FALSE(life->fire->gameObject().GetComponent<engine::Renderer>()->enabled());
  run.Seconds(3.0f);
  const Vec3 end = puff.transform().position();
  // At its first speed the puff would cover about 30 units in the 4.5 s, so staying under 4.5
  // shows that it is braked.
  EXPECT_LT(Distance(start, end), 4.5f) << "no column into the sky";
  EXPECT_LT(end.y, 3.5f);
}

}  // namespace
