#pragma once
// Every key the game keeps in the stored settings (World::settings()), with the defaults its
// readers use. Keys with an index join the literal part and the decimal index with nothing in
// between: attack object 3 is "atkObj3", the selection of item type 2 is "S_2", item 5 of item
// type 2 is "2_5", part 7 of the menu browser is "parts7".
#include <string>
#include <string_view>

namespace game::keys {

// Coins held by the player (int, default 0).
inline constexpr std::string_view kCoin = "coin";
// Index of the target character shown in the play scene (int, default 0).
inline constexpr std::string_view kCharNum = "charNum";
// Music and effects volumes in tenths (int, default 5).
inline constexpr std::string_view kMusic = "Music";
inline constexpr std::string_view kEffects = "Effects";
inline constexpr int kDefaultVolume = 5;
// Rating state: 0 never answered, 1 asked to rate later, 2 rated or never again (int, default 0).
inline constexpr std::string_view kRateState = "RateState";
// How many times the menu has started (int, default 0); every third start may ask for a rating.
inline constexpr std::string_view kMenuStarts = "MenuStarts";
// Text; holds kAgreed once the player has accepted the privacy policy.
inline constexpr std::string_view kPrivacyConsent = "Agree to the privacy policy";
inline constexpr std::string_view kAgreed = "Agreed";

// Worn item of item type T (int; -1 none, the default when dressing the target).
inline constexpr int kNoSelection = -1;
std::string Selection(int itemType);
// 1 when item I of item type T is owned (int, default 0).
std::string OwnedItem(int itemType, int item);
// 1 when part N of the menu parts browser is owned (int, default 0).
std::string OwnedPart(int part);
// 1 when attack object N is unlocked (int, default 0).
std::string AttackObject(int attackObject);

}  // namespace game::keys
