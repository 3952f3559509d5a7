// The real play scene, driven headless as a player drives it.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "game/controls/btncontrol.h"
#include "game/controls/ObjectsPooler.h"
#include "game/controls/control.h"
#include "game/weapons/bow.h"
#include "game/weapons/coinMove.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::GameObject;

std::string CoinLabel(GameRun& run) { return run.manager().coinText->text; }

// Only direct children count, and each by its own flag, so the result is the same whether or not
// the list itself is shown.
int ActiveChildren(GameObject& list) {
  int n = 0;
  for (int i = 0; i < list.transform().childCount(); ++i) n += list.transform().GetChild(i)->gameObject().activeSelf();
  return n;
}

TEST(GameScene, EmptyStoreStartsWithNoCoinsAndStoresThemAtTheFirstStep) {
  GameRun run;
  run.Frames(3);  // the first frames set the physics rate and take the first physics steps
  // The checks on the saved key below mean something only once a physics step has run, so the test
  // stops here if none has.
  ASSERT_GT(run.world().fixedStepCount(), 0);
  EXPECT_EQ(run.manager().coinCount, 0);
  EXPECT_EQ(CoinLabel(run), "0");
  EXPECT_TRUE(run.world().settings().HasKey("coin")) << "the first physics step saves";
  // Nothing was put in the store, so 0.5 is the volume the scene falls back on, both for the
  // listener and for the music source.
  EXPECT_FLOAT_EQ(engine::Audio::Of(run.world()).listenerVolume(), 0.5f);
  EXPECT_FLOAT_EQ(run.manager().MusicSource->volume(), 0.5f);
  EXPECT_TRUE(run.manager().charObj[0]->activeSelf());
  EXPECT_FALSE(run.manager().charObj[1]->activeSelf());
  EXPECT_FALSE(run.manager().IsSelectorActive());
  EXPECT_FLOAT_EQ(run.world().fixedDeltaTime(), 1.0f / 60.0f);
}

TEST(GameScene, EveryAttackObjectHasANamedButtonInItsCategoryList) {
  GameRun run;
  run.Frames(1);
  auto& gm = run.manager();
  for (size_t i = 0; i < gm.atkObj.size(); ++i) {
    std::string name = "weapon " + std::to_string(i);
    bool found = false;
    for (auto& list : gm.WeaponCategories)
      found = found || list->transform().Find(name) != nullptr;
    EXPECT_TRUE(found) << name;
  }
  // Guards the index below: without a second list, the next line would read past the end.
  ASSERT_GE(gm.WeaponCategories.size(), 4u);
  // Thirteen or more buttons are needed for a second page, which the paging test below relies on.
  EXPECT_GT(gm.WeaponCategories[1]->transform().childCount(), 12) << "the gun list needs pages";
}

TEST(GameScene, BottomCentreOfTheScreenIsOpenFloor) {
  GameRun run;
  run.Frames(1);
  auto* camera = engine::Camera::main(run.world());
  ASSERT_NE(camera, nullptr);
  // The bounds sit a little above 0.7 and 0.9 because repeated float addition can overshoot;
  // without the slack the last column or row could be dropped. The grid is 5 columns by 4 rows, 20
  // points.
  for (float vx = 0.3f; vx <= 0.701f; vx += 0.1f) {
    for (float vy = 0.75f; vy <= 0.901f; vy += 0.05f) {
      engine::Vec2 px = run.Pixel(vx, vy);
      // Both rays must agree: no interface control may lie under the pixel, and the world ray
      // through the same pixel must report the floor.
      EXPECT_EQ(engine::EventSystem::Of(run.world())->Raycast(run.world(), px), nullptr) << vx << "," << vy;
      engine::RaycastHit hit;
      ASSERT_TRUE(engine::PhysicsWorld::Of(run.world()).Raycast(camera->ScreenPointToRay(px), hit)) << vx << "," << vy;
      EXPECT_EQ(hit.gameObject->tag(), "groud") << vx << "," << vy;
    }
  }
}

TEST(GameScene, ABowPlacedByTouchShootsTheTargetForCoins) {
  GameRun run;
  run.Frames(2);
  run.Down(0.5f, 0.85f);
  auto* held = run.world().FindWithTag("gameManage")->GetComponent<game::control>()->atkObjTemp.get();
  ASSERT_NE(held, nullptr) << "the touch on the floor places the bow";
  run.Seconds(3);
  const int coins = run.manager().coinCount;
  EXPECT_GT(coins, 0);
  EXPECT_EQ(coins % 10, 0) << "each body hit pays 10";
  EXPECT_EQ(CoinLabel(run), std::to_string(coins));
  EXPECT_GT(run.CountNamed("coin effect"), 0) << "coins fly from the target";

  run.Up(0.5f, 0.85f);
  // The Ref turns false once the object is destroyed, so it can be tested after the removal, when
  // the raw pointer must no longer be used.
  engine::Ref<GameObject> bow(held->gameObject());
  run.Seconds(2.2f);
  EXPECT_FALSE(bow) << "a released bow drops and is removed after 2 s";
  // The store may lag behind the live count between timed saves, so the two are compared only
  // after this wait.
  run.Seconds(5.5f);
  EXPECT_EQ(run.stored("coin"), run.manager().coinCount) << "the timed save caught up";
}

TEST(GameScene, UnlockingWithExactlyThePriceLeavesNoCoins) {
  // The balance equals the price of weapon 1, the boundary case: 100 - 100 leaves 0, which must be
  // accepted. The price is asserted first, so a changed price fails there and not as a wrong
  // balance.
  GameRun run([](engine::Settings& s) { s.SetInt("coin", 100); });
  run.Frames(1);
  ASSERT_EQ(run.manager().atkObjPiece[1], 100);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  ASSERT_TRUE(run.Click("tabGun"));
  ASSERT_TRUE(run.Click("weapon 1/btnUnlock"));
  EXPECT_EQ(run.manager().coinCount, 0);
  EXPECT_EQ(run.stored("coin"), 0);
  EXPECT_EQ(run.stored("atkObj1"), 1);
  EXPECT_TRUE(run.manager().getAtkObjUI->activeSelf());

  // The next lock costs more than nothing: the panel says so and nothing is stored.
  ASSERT_TRUE(run.Click("weapon 2/btnUnlock"));
  // With 0 coins left the purchase must change neither the lock nor the balance, in the store as
  // well as on the screen.
  EXPECT_TRUE(run.manager().noMoneyUI->activeSelf());
  EXPECT_EQ(run.stored("atkObj2"), 0);
  EXPECT_EQ(run.stored("coin"), 0);
}

TEST(GameScene, TheGunListPagesTwelveButtonsAtATime) {
  GameRun run;
  run.Frames(1);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  ASSERT_TRUE(run.Click("tabGun"));
  GameObject& guns = *run.manager().WeaponCategories[1];
  const int total = guns.transform().childCount();
  EXPECT_EQ(ActiveChildren(guns), 12);
  EXPECT_TRUE(run.manager().NextButton->activeSelf());
  EXPECT_FALSE(run.manager().PrevButton->activeSelf());
  ASSERT_TRUE(run.Click("NextButton"));
  // The second page holds the remainder, so this expects at most 24 guns: with 15, for example, 3
  // buttons show and there is no further page.
  EXPECT_EQ(ActiveChildren(guns), total - 12);
  EXPECT_FALSE(run.manager().NextButton->activeSelf());
  EXPECT_TRUE(run.manager().PrevButton->activeSelf());
  ASSERT_TRUE(run.Click("PrevButton"));
  EXPECT_EQ(ActiveChildren(guns), 12);
}

TEST(GameScene, AutoFireStandsOnAFreePointAndCountsDown) {
  // Weapon 1 starts unlocked, so its auto-fire button can be pressed without buying it first.
  GameRun run([](engine::Settings& s) { s.SetInt("atkObj1", 1); });
  run.Frames(1);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  ASSERT_TRUE(run.Click("tabGun"));
  ASSERT_TRUE(run.Click("weapon 1/btnAutoFire"));
  auto& commands = run.world().host().commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().method, "TestADShowNative");
  EXPECT_EQ(commands.back().text, "108");
  EXPECT_FALSE(run.manager().autoFirePoint[0]->gameObject().activeSelf()) << "the first point is taken";
  run.Frames(2);
  auto* label = run.Control("weapon 1/timeText");
  ASSERT_NE(label, nullptr);
  // 90 s less the physics step since the press.
  const std::string& shown = label->GetComponent<engine::Text>()->text;
  EXPECT_TRUE(shown == "01:30" || shown == "01:29") << shown;
  // No touch places a weapon in this run, so the coins can come only from the auto-fire gun.
  run.Seconds(4);
  EXPECT_GT(run.manager().coinCount, 0) << "the auto-fire pistol hits the target";
}

// Gives the weapon now held by the touch, or null when there is none. The pointer does not keep
// the object alive, so tests that outlast the weapon wrap it in a Ref.
GameObject* Held(GameRun& run) {
  auto* t = run.world().FindWithTag("gameManage")->GetComponent<game::control>()->atkObjTemp.get();
  return t ? &t->gameObject() : nullptr;
}

TEST(GameScene, APlacedBowFiresOnItsFirstPhysicsStepAndThenEveryInterval) {
  GameRun run;
  run.Frames(3);
  run.Down(0.5f, 0.85f);
  auto* bow = Held(run)->GetComponent<game::bow>();
  ASSERT_NE(bow, nullptr);
  const float atkCD = bow->atkCD;
  run.Frames(1);
  // The bow exposes only the time of its next shot, so the time of the last one is found by taking
  // the interval off: with an interval of 0.5 and a next shot at 0.6, it fired at 0.1.
  const float first = bow->nextShotTime() - atkCD;
  ASSERT_GT(first, 0.0f) << "the first physics step fired";
  EXPECT_LE(run.world().time() - first, 2.5f / 60) << "within the frames since the press";
  // Each later shot comes on the first physics step after the interval: at 60 steps a second the
  // gap is the interval rounded up to a whole step.
  float last = bow->nextShotTime();
  std::vector<float> gaps;
  // A new value of nextShotTime marks a shot, so it is polled every frame. The interval cancels
  // out in the difference, which leaves the time between shots. The cap of 240 frames, 4 s, ends
  // the loop if the bow stops firing.
  for (int i = 0; i < 240 && gaps.size() < 3; ++i) {
    run.Frames(1);
    if (bow->nextShotTime() != last) {
      gaps.push_back(bow->nextShotTime() - last);
      last = bow->nextShotTime();
    }
  }
  ASSERT_EQ(gaps.size(), 3u);
  for (float g : gaps) {
    EXPECT_GT(g, atkCD);
    // For an interval of 0.51 s, 30.6 steps, the shot comes at step 31, a gap of 0.5167 s, inside
    // the limit of 0.5268 s. The last term absorbs float error.
    EXPECT_LE(g, atkCD + 1.0f / 60 + 1e-4f);
  }
}

TEST(GameScene, CoinsFlyFromTheTargetTowardsTheCounterPoint) {
  GameRun run;
  run.Frames(3);
  run.Down(0.5f, 0.85f);
  GameObject* coin = nullptr;
  for (int i = 0; i < 120 && !coin; ++i) {
    run.Frames(1);
    run.world().ForEachObject([&](GameObject& o) {
      // Templates and inactive objects also carry the component, so they are passed over; the
      // first live coin is kept.
      if (!coin && !o.isTemplate() && o.activeInHierarchy() && o.GetComponent<game::coinMove>()) coin = &o;
    });
  }
  ASSERT_NE(coin, nullptr) << "a hit made a coin effect";
  engine::Ref<GameObject> flying(*coin);
  const engine::Vec3 target = run.world().FindWithTag("coinPoint")->transform().position();
  const float start = (coin->transform().position() - target).Length();
  run.Seconds(1.0f);
  ASSERT_TRUE(flying) << "a coin lives 1.5 s";
  EXPECT_LT((flying->transform().position() - target).Length(), start - 1.0f);
  // Together with the second above this makes 1.6 s, just past the coin's life.
  run.Seconds(0.6f);
  EXPECT_FALSE(flying) << "and is removed after 1.5 s";
}

TEST(GameScene, SelectingAWeaponColoursItsButtonAndTheNextTouchPlacesIt) {
  GameRun run([](engine::Settings& s) { s.SetInt("atkObj7", 1); });
  run.Frames(3);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  // No tab is pressed first, so weapon 7 must be in the list that shows when the selector opens.
  ASSERT_TRUE(run.Click("weapon 7/btnAtkObj"));
  auto colour = [&](const char* path) { return run.Control(path)->GetComponent<engine::Image>()->color; };
  EXPECT_EQ(colour("weapon 7/btnAtkObj"), (engine::Color{0.32f, 1, 0, 1}));
  // A second button is checked so that the tint has to belong to the selected weapon alone.
  EXPECT_EQ(colour("weapon 0/btnAtkObj"), (engine::Color{1, 1, 1, 1}));
  run.Down(0.5f, 0.85f);  // closes the selector only
  EXPECT_FALSE(run.manager().IsSelectorActive());
  EXPECT_EQ(Held(run), nullptr);
  // The finger must lift before it can press again; the first press was spent on closing the
  // selector.
  run.Up(0.5f, 0.85f);
  run.Down(0.5f, 0.85f);
  ASSERT_NE(Held(run), nullptr);
  EXPECT_EQ(Held(run)->name(), run.manager().atkObj[7]->name()) << "the crossbow is placed";
}

TEST(GameScene, AReleaseOffTheFloorKeepsTheWeaponHeldUntilTheNextPress) {
  GameRun run;
  run.Frames(3);
  run.Down(0.5f, 0.85f);
  engine::Ref<GameObject> first(*Held(run));
  // The move and the frame after it come before the release, so that the release happens with the
  // pointer already off the floor.
  run.input().FeedMouseMove(run.Pixel(0.5f, 0.05f));  // up into the sky: no floor under the finger
  run.Frames(1);
  run.Up(0.5f, 0.05f);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->GetComponent<game::bow>()->released());
  run.Down(0.4f, 0.85f);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->GetComponent<game::bow>()->released()) << "the next press on the floor sends it mouseUp";
  // The same press that releases the old weapon must not leave it as the held one.
  EXPECT_NE(Held(run), first.get());
  run.Seconds(2.1f);
  EXPECT_FALSE(first);
}

TEST(GameScene, WhenEveryAutoFirePointIsTakenTheAutoFireButtonsLeaveTheScreen) {
  GameRun run([](engine::Settings& s) {
    // Weapons 1 to 3 take the points, while 8 is unlocked but never started, so an idle button is
    // covered too.
    for (int n : {1, 2, 3, 8}) s.SetInt("atkObj" + std::to_string(n), 1);
  });
  run.Frames(3);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  ASSERT_TRUE(run.Click("tabGun"));
  for (int n : {1, 2, 3}) {
    ASSERT_TRUE(run.Click("weapon " + std::to_string(n) + "/btnAutoFire")) << n;
    run.Frames(1);
  }
  // Three presses must use up every point; a fourth point in the scene would stay active and fail
  // here.
  for (auto& point : run.manager().autoFirePoint) EXPECT_FALSE(point->gameObject().activeSelf());
  auto buttons = run.world().FindGameObjectsWithTag("btnAutoFire");
  ASSERT_GE(buttons.size(), 4u) << "the three running ones and the idle one of weapon 8";
  for (auto* b : buttons) EXPECT_EQ(b->transform().localPosition(), (engine::Vec3{-2000, 0, 0})) << b->transform().parent()->gameObject().name();
}

}  // namespace
