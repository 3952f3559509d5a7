#pragma once
// The host command the auto-fire button sends: a native advert of type "108", in the host
// bridge's test form. Kept in one place so that the publisher bridge can take it over.
namespace engine {
class World;
}

namespace game {

inline constexpr const char* kAutoFireAdvertCommand = "TestADShowNative";
inline constexpr const char* kAutoFireAdvertType = "108";

// Sends the command through the world's host; no answer is awaited.
void RequestAutoFireAdvert(engine::World& world);

}  // namespace game
