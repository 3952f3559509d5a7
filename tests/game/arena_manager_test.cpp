// The arena manager: start-up from the stored progress, the coin award, the timed save, the
// unlock and auto-fire starts it carries out, and the screen adjustments.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/arena/stored_keys.h"
#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;
using game::WeaponCategory;

// With nothing stored, the coin count and character number fall back to 0 and both volumes to 0.5.
TEST(ArenaStartUp, EmptyStoreShowsNoCoinsCharacterZeroAndHalfVolumes) {
  ArenaScene s;
  s.AddAttackObject(WeaponCategory::Weapon);
  engine::AudioSource& music = s.managerObj->AddComponent<engine::AudioSource>();
  s.manager->MusicSource = music;
  // Start-up runs inside the first frame, so stored values, attack objects and the music source
  // must be in place before this call.
  s.Frames(1);
  EXPECT_EQ(s.manager->coinCount, 0);
  EXPECT_EQ(s.CoinLabel(), "0");
  EXPECT_TRUE(s.characters[0]->activeSelf());
  EXPECT_FALSE(s.characters[1]->activeSelf());
  EXPECT_FLOAT_EQ(music.volume(), 0.5f);
  // The listener's volume carries the effects level, so the music source has to ignore it;
  // otherwise the effects setting would scale the music too.
  EXPECT_TRUE(music.ignoreListenerVolume());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(s.world), 0.5f);
  EXPECT_FLOAT_EQ(s.manager->effectsVolume(), 0.5f);
  EXPECT_EQ(s.manager->activeList(), s.lists[0]);
  EXPECT_EQ(s.touch->atkObj.size(), 1u);
}

TEST(ArenaStartUp, StoredProgressIsShown) {
  ArenaScene s;
  s.AddAttackObject(WeaponCategory::Weapon);
  // A negative count is displayed as stored, not raised to 0.
  s.world.settings().SetInt("coin", -42);
  s.world.settings().SetInt("charNum", 1);
  // The level is stored in tenths: 8 becomes a listener volume of 0.8.
  s.world.settings().SetInt("Effects", 8);
  s.Frames(1);
  EXPECT_EQ(s.CoinLabel(), "-42");
  EXPECT_FALSE(s.characters[0]->activeSelf());
  EXPECT_TRUE(s.characters[1]->activeSelf());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(s.world), 0.8f);
}

TEST(ArenaStartUp, ACharacterNumberOutsideTheListShowsNoneAndKeepsTheStoredValue) {
  ArenaScene s;
  s.world.settings().SetInt("charNum", 7);
  // The capture has to exist before the frame that runs start-up, or the message naming the key
  // would be missed.
  engine::LogCapture log;
  s.Frames(1);
  EXPECT_FALSE(s.characters[0]->activeSelf());
  EXPECT_FALSE(s.characters[1]->activeSelf());
  EXPECT_EQ(s.Stored("charNum"), 7);
  EXPECT_TRUE(log.Contains("charNum"));
}

// The key "S_" plus the type's index holds the index of the child to show, so S_0 = 2 shows only
// the third child of group 0.
TEST(ArenaStartUp, TheTargetWearsTheStoredSelectionOfEachItemType) {
  ArenaScene s;
  std::vector<engine::GameObject*> groups;
  for (int t = 0; t < 3; ++t) {
    engine::GameObject& g = s.world.CreateObject("type" + std::to_string(t));
    for (int i = 0; i < 3; ++i) s.world.CreateObject("item" + std::to_string(i), &g.transform());
    s.manager->ShopItemsTypes.push_back(g.transform());
    groups.push_back(&g);
  }
  s.world.settings().SetInt("S_0", 2);
  s.world.settings().SetInt("S_1", -1);  // none; S_2 absent: none too
  s.Frames(1);
  auto shown = [&](int t, int i) { return groups[t]->transform().GetChild(i)->gameObject().activeSelf(); };
  EXPECT_FALSE(shown(0, 0));
  EXPECT_FALSE(shown(0, 1));
  EXPECT_TRUE(shown(0, 2));
  // Neither -1 nor a missing key may be read as 0, which would put the first item of the type on
  // the target.
  for (int t = 1; t < 3; ++t)
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(t, i)) << t << "_" << i;
}

// Each button goes to the list of its category: Weapon to list 0, Gun to list 1, Item to list 2.
TEST(ArenaStartUp, OneButtonPerAttackObjectSkippingEmptyEntries) {
  ArenaScene s;
  s.AddAttackObject(WeaponCategory::Weapon);
  s.AddEmptyAttackObject();
  s.AddAttackObject(WeaponCategory::Gun);
  s.AddAttackObject(WeaponCategory::Item);
  s.Frames(1);
  EXPECT_EQ(s.lists[0]->transform().childCount(), 1);
  EXPECT_EQ(s.lists[1]->transform().childCount(), 1);
  EXPECT_EQ(s.lists[2]->transform().childCount(), 1);
  // The empty entry gets no button but keeps its number, so the gun added after it is still 2 and
  // the item 3.
  EXPECT_EQ(s.WeaponButtonOf(1), nullptr);
  ASSERT_NE(s.WeaponButtonOf(2), nullptr);
  EXPECT_EQ(s.WeaponButtonOf(2)->transform().localScale(), (engine::Vec3{1.5f, 1.5f, 1}));
  EXPECT_EQ(s.Button(3, "btnUnlock")->unlockPiece, 100);
  // Only guns keep their auto-fire button.
  EXPECT_NE(s.Button(2, "btnAutoFire"), nullptr);
  EXPECT_EQ(s.Part(3, "btnAutoFire"), nullptr);
  EXPECT_FLOAT_EQ(s.Button(2, "btnAutoFire")->autoFireCD, 90.0f);
  // The attack button's icon shows the attack object's picture.
  auto* icon = s.Part(2, "btnAtkObj")->transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
  // Pictures are looked up by the attack object's own number, not by the button's place in its
  // list.
  EXPECT_EQ(icon->sprite.texture, s.manager->wqImage[2]);
}

TEST(ArenaCoins, TheAwardAddsCoinsWithSoundTriggersAndOneEffectPerFiveCoins) {
  struct Case {
    int award, effects;
  };
  // The expected effects follow award / 5 + 1 with division truncating toward zero: 9 gives 1 + 1
  // = 2, -4 gives 0 + 1 = 1, -5 gives -1 + 1 = 0. An award of 0 still shows one effect.
  for (Case c : {Case{0, 1}, Case{4, 1}, Case{5, 2}, Case{9, 2}, Case{10, 3}, Case{-4, 1}, Case{-5, 0}, Case{-7, 0}}) {
    // A fresh scene for each case keeps the effects, sound and triggers of one award out of the
    // next.
    ArenaScene s;
    s.world.settings().SetInt("coin", 20);
    s.Frames(1);
    s.manager->coinAdd(c.award);
    EXPECT_EQ(s.manager->coinCount, 20 + c.award) << c.award;
    EXPECT_EQ(s.CoinLabel(), std::to_string(20 + c.award));
    EXPECT_EQ(s.coinEffects, c.effects) << c.award;
    EXPECT_TRUE(s.hitSource->isPlaying());
    // The sound is checked straight after the award, the animator triggers only once a frame has
    // run.
    s.Frames(1);
    EXPECT_EQ(s.headAnimator->currentTrigger(), "hit");
    EXPECT_EQ(s.counterAnimator->currentTrigger(), "play");
  }
}

TEST(ArenaCoins, CoinEffectsStartAtTheAimPointWithNoRotation) {
  ArenaScene s;
  s.Frames(1);
  s.manager->coinAdd(10);
  auto copies = s.world.FindObjectsOfType<arena_test::CopyCounter>();
  // 10 / 5 + 1 = 3 copies, all at the same point and without a parent.
  ASSERT_EQ(copies.size(), 3u);
  for (auto* c : copies) {
    EXPECT_EQ(c->transform().position(), arena_test::kAimPoint);
    EXPECT_EQ(c->transform().parent(), nullptr);
  }
}

TEST(ArenaCoins, ASecondAwardWhileTheHitSoundPlaysAddsCoinsButNoSound) {
  ArenaScene s;
  s.Frames(1);
  s.manager->coinAdd(10);
  EXPECT_EQ(s.hitSource->oneShotCount(), 1);
  s.manager->coinAdd(10);
  EXPECT_EQ(s.hitSource->oneShotCount(), 1);
  EXPECT_EQ(s.manager->coinCount, 20);
  s.Seconds(0.6f);  // the half-second clip is over
  s.manager->coinAdd(10);
  // The count covers one-shots still sounding: the first has ended, so the third award brings it
  // back to 1 and not to 2.
  EXPECT_EQ(s.hitSource->oneShotCount(), 1);
  EXPECT_TRUE(s.hitSource->isPlaying());
}

TEST(ArenaCoins, TheAwardStoresNothingAndTheCountNeverWrapsAround) {
  ArenaScene s;
  s.world.settings().SetInt("coin", 2147483000);
  s.Frames(1);
  // 2147483000 + 1000 is 353 above the largest int, so the count stops at 2147483647. The store
  // keeps the old value because an award changes only the count in memory.
  s.manager->coinAdd(1000);
  EXPECT_EQ(s.manager->coinCount, 2147483647);
  EXPECT_EQ(s.Stored("coin"), 2147483000);
}

TEST(ArenaSave, TheFirstPhysicsStepAndThenEverySaveIntervalStoreTheCoins) {
  ArenaScene s;
  s.world.settings().SetInt("coin", 5);
  s.manager->saveCD = 1.0f;
  s.Frames(1);  // start-up, then the first physics step saves
  EXPECT_EQ(s.Stored("coin"), 5);
  s.manager->coinAdd(10);
  s.Frames(30);  // half a second: not yet
  EXPECT_EQ(s.Stored("coin"), 5);
  // 0.5 s + 0.55 s is about 1.05 s, just past the 1 s interval. The next save is due near 2 s, so
  // the check at about 1.55 s still finds 15 and the one at about 2.1 s finds 25.
  s.Seconds(0.55f);  // past the interval
  EXPECT_EQ(s.Stored("coin"), 15);
  s.manager->coinAdd(10);
  s.Seconds(0.5f);
  EXPECT_EQ(s.Stored("coin"), 15);
  s.Seconds(0.55f);
  EXPECT_EQ(s.Stored("coin"), 25);
}

TEST(ArenaSave, AnEmptyStoreIsWrittenAtTheFirstStepAndRefilledAfterAnEraseAll) {
  ArenaScene s;
  s.Frames(1);
  EXPECT_EQ(s.Stored("coin"), 0);
  s.manager->coinAdd(30);
  s.world.settings().DeleteAll();
  // The save writes the count held in memory, so erasing the store does not lose it. saveCD is
  // left at its default here, and 5.1 s has to outlast it.
  s.Seconds(5.1f);
  EXPECT_EQ(s.Stored("coin"), 30);
}

TEST(ArenaSave, LeavingForTheMenuKeepsTheCoinsWonSinceTheLastSave) {
  ArenaScene s;
  s.world.scenes().Register("charSelect", 1, [](engine::World&) {});
  s.Frames(1);
  s.manager->coinAdd(10);
  // No time passes between the award and this call, so the timed save cannot be what stores the
  // 10.
  s.manager->btnCharSelect();
  EXPECT_EQ(s.Stored("coin"), 10);
}

TEST(ArenaScreen, WideScreensSetBothMatchWeights) {
  struct Case {
    int w, h;
    float expected;
  };
  for (Case c : {Case{1920, 1080, 0.416f}, Case{1024, 768, 1.0f}, Case{768, 1024, 1.0f}}) {
    ArenaScene s;
    // The size is set before start-up picks the weight: 1920x1080 (ratio 1.78) gets 0.416, while
    // 1024x768 (1.33) and the upright 768x1024 (0.75) get 1.
    s.world.screen() = engine::Screen{c.w, c.h};
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.manager->cs1->matchWidthOrHeight, c.expected) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(s.manager->cs2->matchWidthOrHeight, c.expected) << c.w << "x" << c.h;
  }
}

TEST(ArenaUnlockAll, EveryAttackObjectIsStoredAndTheBarIsRebuiltUnlocked) {
  ArenaScene s;
  for (int i = 0; i < 3; ++i) s.AddAttackObject(WeaponCategory::Weapon);
  s.AddEmptyAttackObject();
  s.Frames(1);
  EXPECT_TRUE(s.Part(2, "btnUnlock")->activeSelf());
  s.manager->ShowWeaponsSelector(s.showSelector);
  s.manager->coinAdd(10);
  s.manager->BuyAllItems();
  // The empty entry, number 3, is stored as unlocked too, although it has no button.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(s.Stored("atkObj" + std::to_string(n)), 1) << n;
  // Three children and not six: the old buttons are gone once the list is rebuilt.
  EXPECT_EQ(s.lists[0]->transform().childCount(), 3);
  EXPECT_EQ(s.lists[0]->GetComponent<game::ShopList>()->ItemsCount, 3);
  EXPECT_FALSE(s.selector->activeSelf());
  EXPECT_TRUE(s.showSelector->activeSelf());
  // The first frame stored 0 coins, so a rebuild that went back to that value would lose the 10.
  EXPECT_EQ(s.manager->coinCount, 10);  // the coins won before the rebuild stay
  // The purchase closed the selector, so it is opened again and given a frame before the new
  // buttons are checked.
  s.manager->ShowWeaponsSelector(s.showSelector);
  s.Frames(1);
  for (int n = 1; n < 3; ++n) EXPECT_FALSE(s.Part(n, "btnUnlock")->activeSelf()) << n;
}

}  // namespace
