#pragma once
// The host command the auto-fire button sends through the publisher bridge: a native advert of
// type "108", in the bridge's test form ("TestADShowNative").
namespace engine {
class World;
}

namespace game {

inline constexpr const char* kAutoFireAdvertCommand = "TestADShowNative";
inline constexpr const char* kAutoFireAdvertType = "108";

// Sends the command through the bridge (with its log line); no answer is awaited.
void RequestAutoFireAdvert(engine::World& world);

}  // namespace game
