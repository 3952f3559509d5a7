// Weapon buttons: selection, unlock by coins, the auto-fire start with its countdown, and the
// auto-fire weapon's own timer.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/weapons/bullet.h"
#include "game/weapons/gun.h"
#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;
using engine::GameObject;
using game::WeaponCategory;

// Tints of the attack buttons: white when unselected, green for the selected one.
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGreen{0.32f, 1, 0, 1};

// Fixture for the button tests. The order matters: Make fills the attack objects and unlock flags,
// coins or flags are then adjusted in the settings, OpenSelectorOn shows a list, and one frame
// lets the buttons take up their state before a press.
struct Buttons : ::testing::Test {
  ArenaScene s;
  // Attack objects 0..count-1 of the given category; all unlocked except those in `locked`.
  void Make(int count, WeaponCategory category, std::vector<int> locked = {}) {
    for (int i = 0; i < count; ++i) {
      // Prices differ by index, so a label or a payment shows which object it belongs to: object 2
      // costs 52, object 5 costs 55.
      s.AddAttackObject(category, 50 + i);
      // A locked object gets no key at all instead of a stored 0, so a test can tell a flag that
      // was never written from one that was.
      if (std::find(locked.begin(), locked.end(), i) == locked.end())
        s.world.settings().SetInt("atkObj" + std::to_string(i), 1);
    }
  }
  // The tests use list 0 for the Weapon category and list 1 for Gun.
  void OpenSelectorOn(int list) {
    s.manager->ShowWeaponsSelector(s.showSelector);
    s.manager->ShowList(s.lists[list]);
  }
};

TEST_F(Buttons, AttackObjectZeroIsSelectedAtStartAndAPressMovesTheSelection) {
  Make(4, WeaponCategory::Weapon);
  OpenSelectorOn(0);
  s.Frames(1);
  EXPECT_EQ(s.ColourOf(0), kGreen);
  for (int n = 1; n < 4; ++n) EXPECT_EQ(s.ColourOf(n), kWhite) << n;
  s.Press(2, "btnAtkObj");
  EXPECT_EQ(s.touch->objNum, 2);
  EXPECT_EQ(s.ColourOf(2), kGreen);
  for (int n : {0, 1, 3}) EXPECT_EQ(s.ColourOf(n), kWhite) << n;
}

TEST_F(Buttons, LockedAttackObjectsShowTheirPriceAndNoAutoFire) {
  Make(3, WeaponCategory::Gun, {2});
  OpenSelectorOn(1);
  s.Frames(1);
  // Attack object 0: never locked, starts without auto-fire.
  EXPECT_FALSE(s.Part(0, "btnUnlock")->activeSelf());
  EXPECT_FALSE(s.Part(0, "btnAutoFire")->activeSelf());
  EXPECT_FALSE(s.Part(0, "timeText")->activeSelf());
  // Unlocked: no unlock button, auto-fire shown with an empty label.
  EXPECT_FALSE(s.Part(1, "btnUnlock")->activeSelf());
  EXPECT_TRUE(s.Part(1, "btnAutoFire")->activeSelf());
  EXPECT_TRUE(s.Part(1, "timeText")->activeSelf());
  EXPECT_EQ(s.TimeText(1), "");
  // Locked.
  EXPECT_TRUE(s.Part(2, "btnUnlock")->activeSelf());
  // The label shows the price given by Make: 50 + 2.
  EXPECT_EQ(s.Part(2, "btnUnlock")->transform().Find("piece")->gameObject().GetComponent<engine::Text>()->text, "52");
  EXPECT_FALSE(s.Part(2, "btnAutoFire")->activeSelf());
  EXPECT_FALSE(s.Part(2, "timeText")->activeSelf());
}

TEST_F(Buttons, AStoredUnlockFlagOtherThanZeroOrOneIsReportedAndLeavesTheButtonWithoutPrice) {
  Make(3, WeaponCategory::Gun, {2});
  // Make left this key unset, so 7 is what the buttons find when they read the flag in the next
  // frame.
  s.world.settings().SetInt("atkObj2", 7);
  OpenSelectorOn(1);
  // The capture has to exist before the frame in which the buttons read the flag and report it.
  engine::LogCapture log;
  s.Frames(1);
  EXPECT_TRUE(log.Contains("atkObj2"));
  EXPECT_TRUE(s.Part(2, "btnUnlock")->activeSelf());
  EXPECT_EQ(s.Part(2, "btnUnlock")->transform().Find("piece")->gameObject().GetComponent<engine::Text>()->text, "");
  // The odd value is reported but not replaced by 0 or 1.
  EXPECT_EQ(s.Stored("atkObj2"), 7);
}

TEST_F(Buttons, UnlockWithExactlyThePriceLeavesNoCoins) {
  Make(3, WeaponCategory::Gun, {2});
  // Object 2 costs 52, so this is the boundary where the purchase must still succeed. The coins go
  // into the settings before the first frame, ahead of the manager taking its coinCount from them.
  s.world.settings().SetInt("coin", 52);
  OpenSelectorOn(1);
  s.Frames(1);
  s.Press(2, "btnUnlock");
  EXPECT_EQ(s.manager->coinCount, 0);
  EXPECT_EQ(s.CoinLabel(), "0");
  EXPECT_EQ(s.Stored("coin"), 0);
  EXPECT_EQ(s.Stored("atkObj2"), 1);
  EXPECT_FALSE(s.Part(2, "btnUnlock")->activeSelf());
  EXPECT_TRUE(s.Part(2, "btnAutoFire")->activeSelf());
  EXPECT_TRUE(s.Part(2, "timeText")->activeSelf());
  EXPECT_TRUE(s.manager->getAtkObjUI->activeSelf());
  EXPECT_EQ(s.manager->getAtkObjUI->transform().Find("Image")->gameObject().GetComponent<engine::Image>()->sprite.texture,
            s.manager->wqImage[2]);
  // Unlocking also selects the object, so the green tint moves here from object 0.
  EXPECT_EQ(s.touch->objNum, 2);
  EXPECT_EQ(s.ColourOf(2), kGreen);
  EXPECT_EQ(s.ColourOf(0), kWhite);
  EXPECT_FALSE(s.manager->noMoneyUI->activeSelf());
}

TEST_F(Buttons, TooFewCoinsShowThePanelAndStoreNothing) {
  Make(3, WeaponCategory::Gun, {2});
  // One coin short of the price of 52.
  s.world.settings().SetInt("coin", 51);
  OpenSelectorOn(1);
  s.Frames(1);
  s.world.settings().SetInt("coin", 7);  // stands for whatever the store holds now
  s.Press(2, "btnUnlock");
  EXPECT_TRUE(s.manager->noMoneyUI->activeSelf());
  EXPECT_EQ(s.manager->coinCount, 51);
  // The store now differs from coinCount, 7 against 51, so a failed purchase that wrote the count
  // back would show up here.
  EXPECT_EQ(s.Stored("coin"), 7);
  EXPECT_EQ(s.Stored("atkObj2"), -12345);  // never written
  EXPECT_TRUE(s.Part(2, "btnUnlock")->activeSelf());
  EXPECT_EQ(s.touch->objNum, 0);
  EXPECT_FALSE(s.manager->getAtkObjUI->activeSelf());
}

TEST_F(Buttons, UnlockingAttackObjectFiveShowsNoAutoFire) {
  Make(6, WeaponCategory::Gun, {5});
  s.world.settings().SetInt("coin", 1000);
  OpenSelectorOn(1);
  s.Frames(1);
  s.Press(5, "btnUnlock");
  EXPECT_EQ(s.Stored("atkObj5"), 1);
  // Object 5 is the exception to the unlock above: the flag is stored as usual, but no auto-fire
  // button or time label appears.
  EXPECT_FALSE(s.Part(5, "btnAutoFire")->activeSelf());
  EXPECT_FALSE(s.Part(5, "timeText")->activeSelf());
}

TEST_F(Buttons, PressingAnAttackButtonHidesIdleAutoFireButtonsButNotARunningOne) {
  Make(4, WeaponCategory::Gun);
  OpenSelectorOn(1);
  s.Frames(1);
  // Button 2 is started first, so that the press on 1 meets one running auto-fire (2) and one idle
  // (3).
  s.Press(2, "btnAutoFire");
  s.Press(1, "btnAtkObj");
  EXPECT_FALSE(s.Part(3, "btnAutoFire")->activeSelf());
  EXPECT_TRUE(s.Part(2, "btnAutoFire")->activeSelf());
}

// Adds guns that can really fire to the button fixture. MakeGuns takes the place of Make and has
// to run before the selector is opened.
struct AutoFire : Buttons {
  GameObject* bulletTpl = nullptr;
  // Guns with a real launcher, so that the auto-fire pool has a kind.
  void MakeGuns(int count) {
    bulletTpl = &s.world.CreateTemplate("bullet");
    auto& body = bulletTpl->AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    bulletTpl->AddComponent<engine::SphereCollider>().SetRadius(0.05f);
    bulletTpl->AddComponent<game::bullet>();
    // Make comes before the loop because it creates the templates in manager->atkObj that the loop
    // then equips.
    Make(count, WeaponCategory::Gun);
    for (int i = 0; i < count; ++i) {
      GameObject& tpl = *s.manager->atkObj[static_cast<size_t>(i)];
      tpl.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
      auto& g = tpl.AddComponent<game::gun>();
      // The guns share one bullet template, so their auto-fire shots belong to one kind and one
      // pool.
      g.bullet = *bulletTpl;
      g.atkCD = 1000;
    }
  }
  std::vector<game::gun*> Guns() { return s.world.FindObjectsOfType<game::gun>(); }
};

TEST_F(AutoFire, APressPlacesAWeaponOnTheFirstFreePointAndCountsDown) {
  MakeGuns(3);
  OpenSelectorOn(1);
  s.Frames(1);
  engine::LogCapture log;
  s.Press(1, "btnAutoFire");
  EXPECT_TRUE(log.Contains("ShowADOnPlay"));
  ASSERT_EQ(s.world.host().commands().size(), 1u);
  EXPECT_EQ(s.world.host().commands()[0].method, "TestADShowNative");
  EXPECT_EQ(s.world.host().commands()[0].text, "108");
  EXPECT_TRUE(log.Contains("<color=#005aff> ============== Cell: TestADShowNative , parame: 108 ============ </color>"))
      << "the press goes through the publisher bridge";

  auto guns = Guns();
  ASSERT_EQ(guns.size(), 1u);
  EXPECT_TRUE(guns[0]->AutoFire);
  // The weapon stands on point 0, and that point is switched off to mark it as taken; point 1
  // stays free for the next one.
  EXPECT_EQ(guns[0]->transform().position(), s.autoFirePoints[0]->transform().position());
  EXPECT_FALSE(s.autoFirePoints[0]->activeSelf());
  EXPECT_TRUE(s.autoFirePoints[1]->activeSelf());
  EXPECT_EQ(s.pool->AutoFireProjectilePools.size(), 1u);
  // The weapon carries its own timer, separate from the button's countdown. The timer refers to
  // the weapon and to the pool, the two things that must be cleaned up when time runs out.
  auto* timer = guns[0]->gameObject().GetComponent<game::autoFireCD>();
  EXPECT_FLOAT_EQ(timer->autoCD, 90.0f);
  EXPECT_EQ(timer->ObjectToPool.get(), &guns[0]->gameObject());
  EXPECT_EQ(timer->Pooler.get(), s.pool);
  EXPECT_TRUE(s.manager->openDO);

  game::btncontrol* b = s.Button(1, "btnAutoFire");
  EXPECT_TRUE(b->autoDO);
  // A running button is parked off the screen while its countdown goes on. It is deactivated, and
  // put back at its place, when the time is over.
  EXPECT_EQ(b->transform().localPosition(), (engine::Vec3{-2000, 0, 0}));
  EXPECT_EQ(s.TimeText(1), "01:30");
  s.Frames(1);
  // Fractions are cut off: after one frame slightly less than 90 s remain, so 89 whole seconds are
  // shown.
  EXPECT_EQ(s.TimeText(1), "01:29");
  s.Seconds(15.5f);
  // With the earlier frame a little under 74.5 s remain, shown as 74 s, or 01:14.
  EXPECT_EQ(s.TimeText(1), "01:14");

  // After 90 s the label empties, the button is hidden back at its place, the weapon is gone,
  // its point free again and its pool cleared.
  s.Seconds(75.0f);
  // 15.5 s and 75 s add up to 90.5 s, half a second beyond the 90 s limit, enough for both the
  // button and the weapon's timer to finish.
  EXPECT_FALSE(b->autoDO);
  EXPECT_EQ(s.TimeText(1), "");
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_EQ(b->transform().localPosition(), engine::Vec3::Zero());
  EXPECT_TRUE(Guns().empty());
  EXPECT_TRUE(s.autoFirePoints[0]->activeSelf());
  EXPECT_TRUE(s.pool->AutoFireProjectilePools.empty());
}

TEST_F(AutoFire, TheLabelShowsMinutesWithinTheHour) {
  MakeGuns(2);
  // The duration is read when auto-fire starts, so it is set before the press. 3725 s are 62
  // minutes and 5 seconds; the full hour is dropped and 02:05 remains.
  s.manager->autoFireCD = 3725;
  OpenSelectorOn(1);
  s.Frames(1);
  s.Press(1, "btnAutoFire");
  EXPECT_EQ(s.TimeText(1), "02:05");
  s.Seconds(60.5f);  // 3664.5 s left: 61 minutes, of which 1 within the hour
  EXPECT_EQ(s.TimeText(1), "01:04");
}

TEST_F(AutoFire, WhenTheLastPointIsTakenEveryAutoFireButtonLeavesTheScreen) {
  ArenaScene& sc = s;
  MakeGuns(4);
  OpenSelectorOn(1);
  sc.Frames(1);
  // An inactive point counts as taken, so this leaves one free place for the press on button 1.
  sc.autoFirePoints[0]->SetActive(false);
  sc.autoFirePoints[1]->SetActive(false);
  sc.Press(1, "btnAutoFire");
  EXPECT_EQ(Guns().size(), 1u);
  // openDO stays true while a point is free, as in the test above, and turns false once the last
  // one is taken.
  EXPECT_FALSE(sc.manager->openDO);
  for (int n : {2, 3}) {
    EXPECT_EQ(sc.Part(n, "btnAutoFire")->transform().localPosition(), (engine::Vec3{-2000, 0, 0})) << n;
    EXPECT_FALSE(sc.Part(n, "timeText")->activeSelf()) << n;
  }
  EXPECT_TRUE(sc.Part(1, "timeText")->activeSelf());  // its own countdown runs

  // No point free: nothing is created, and the buttons still leave.
  sc.Part(2, "btnAutoFire")->transform().SetLocalPosition(engine::Vec3::Zero());
  // Button 2 was put back at zero first, so the move off the screen can be seen again. The manager
  // is called directly, without going through the button.
  sc.manager->btnAutoFire(2);
  EXPECT_EQ(Guns().size(), 1u);
  EXPECT_EQ(sc.Part(2, "btnAutoFire")->transform().localPosition(), (engine::Vec3{-2000, 0, 0}));
}

TEST_F(AutoFire, ClosingTheSelectorDoesNotStopTheAutoFireFromEnding) {
  MakeGuns(3);
  s.manager->autoFireCD = 5;
  OpenSelectorOn(1);
  s.Frames(1);
  s.Press(1, "btnAutoFire");
  s.manager->HideWeaponsSelector();  // a touch on the arena closes it
  s.Seconds(5.5f);
  game::btncontrol* b = s.Button(1, "btnAutoFire");
  EXPECT_FALSE(b->autoDO);
  // The countdown must run while the selector is hidden. If it paused there, the button would
  // still be parked at -2000.
  EXPECT_EQ(b->transform().localPosition(), engine::Vec3::Zero());
  EXPECT_TRUE(Guns().empty());
  s.manager->ShowWeaponsSelector(s.showSelector);
  s.Frames(1);
  // Reopening must not bring back a leftover time from the countdown that ended meanwhile.
  EXPECT_EQ(s.TimeText(1), "");
}

TEST_F(AutoFire, TwoWeaponsOfOneKindShareAPoolAndBothEnd) {
  MakeGuns(3);
  s.manager->autoFireCD = 2;
  OpenSelectorOn(1);
  s.Frames(1);
  s.Press(1, "btnAutoFire");
  s.manager->ShowButton(nullptr);
  // The second weapon starts 30 frames after the first, so the two run out at different times
  // while sharing a pool.
  s.Frames(30);
  s.manager->btnAutoFire(2);
  EXPECT_EQ(Guns().size(), 2u);
  ASSERT_EQ(s.pool->AutoFireProjectilePools.size(), 1u);
  EXPECT_EQ(s.pool->AutoFireProjectilePools[0]->size(), 20u);
  // Long enough for both 2 s timers. The end of the first weapon must not keep the second from
  // ending, nor leave its point taken.
  s.Seconds(3.0f);
  EXPECT_TRUE(Guns().empty());
  EXPECT_TRUE(s.autoFirePoints[0]->activeSelf());
  EXPECT_TRUE(s.autoFirePoints[1]->activeSelf());
}

}  // namespace
