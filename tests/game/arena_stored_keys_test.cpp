/*
 * Pins the exact strings under which the arena stores its values, and what a read gives before
 * anything is stored. Keys built from an index are compared as whole strings and the fixed ones
 * with literals, so a changed spelling fails here before values kept under the old one go unread.
 */
#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "game/arena/stored_keys.h"

namespace {

TEST(StoredKeys, IndexedKeysJoinTheDecimalIndexWithoutSeparatorOrPadding) {
  struct Case {
    std::string key, expected;
  };
  // The underscore in OwnedItem keeps pairs apart: without it (1, 12) and (11, 2) would both read
  // 112.
  const Case cases[] = {
      {game::keys::AttackObject(3), "atkObj3"},  {game::keys::AttackObject(12), "atkObj12"},
      {game::keys::OwnedPart(7), "parts7"},      {game::keys::Selection(2), "S_2"},
      {game::keys::OwnedItem(2, 5), "2_5"},      {game::keys::OwnedItem(10, 0), "10_0"},
      {game::keys::AttackObject(0), "atkObj0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST(StoredKeys, FixedKeysAreTheStoredNames) {
  EXPECT_EQ(game::keys::kCoin, "coin");
  EXPECT_EQ(game::keys::kCharNum, "charNum");
  EXPECT_EQ(game::keys::kMusic, "Music");
  EXPECT_EQ(game::keys::kEffects, "Effects");
  EXPECT_EQ(game::keys::kRateState, "RateState");
  EXPECT_EQ(game::keys::kPrivacyConsent, "Agree to the privacy policy");
  EXPECT_EQ(game::keys::kAgreed, "Agreed");
}

TEST(StoredKeys, AbsentKeysReadTheReadersDefaults) {
  engine::Settings store;
  EXPECT_EQ(store.GetInt(game::keys::kCoin), 0);
  EXPECT_EQ(store.GetInt(game::keys::kMusic, game::keys::kDefaultVolume), 5);
  EXPECT_EQ(store.GetInt(game::keys::Selection(0), game::keys::kNoSelection), -1);
  EXPECT_EQ(store.GetString(game::keys::kPrivacyConsent), "");
  // Written through the builder and read back through the literal, so both must spell the same
  // key.
  store.SetInt(game::keys::AttackObject(4), 1);
  EXPECT_EQ(store.GetInt("atkObj4"), 1);
}

}  // namespace
