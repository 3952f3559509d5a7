#pragma once
// Every host command goes through here: a method of the host's activity and one text. Where an
// answer is expected the callback is first left with the message receiver (ClientIdeMessage),
// which runs it when the host's answer arrives.
//
// The `test` and audio `flag` arguments take exactly a bool, so that a callback or a text never
// slips into them through a conversion.
#include <concepts>
#include <string>
#include <string_view>

#include "game/publisher/host_callbacks.h"

namespace engine {
class World;
}

namespace game {

class ClientIdeSystem {
 public:
  using World = engine::World;
  using sv = std::string_view;

  // --- audio commands ---
  static void Control(World& w, int code, sv text, std::same_as<bool> auto loop, float openTime, float duration) {
    IS_AUDIO_CLIENT(w, code, text, loop, openTime, duration);
  }
  static void Control(World& w, int code, sv text, std::same_as<bool> auto loop) {
    IS_AUDIO_CLIENT(w, code, text, loop, 0, 0);
  }
  static void Control(World& w, int code, sv text) { IS_AUDIO_CLIENT(w, code, text, true, 0, 0); }
  static void Control(World& w, int code, std::same_as<bool> auto flag) { IS_AUDIO_CLIENT(w, code, "", flag, 0, 0); }
  static void Control(World& w, int code) { IS_AUDIO_CLIENT(w, code, "", true, 0, 0); }

  // --- named commands ---
  static void Control(World& w, sv name) { IS_HOST_CLIENT(w, name, "", nullptr); }
  static void Control(World& w, sv name, std::same_as<bool> auto test) { IS_HOST_CLIENT(w, Named(name, test), "", nullptr); }
  static void Control(World& w, sv name, sv parameter) { IS_HOST_CLIENT(w, name, parameter, nullptr); }
  static void Control(World& w, sv name, sv parameter, std::same_as<bool> auto test) {
    IS_HOST_CLIENT(w, Named(name, test), parameter, nullptr);
  }
  static void Control(World& w, sv name, int index) { IS_HOST_CLIENT(w, name, std::to_string(index), nullptr); }
  static void Control(World& w, sv name, BoolCallback callback) { IS_HOST_CLIENT(w, name, "", std::move(callback)); }
  static void Control(World& w, sv name, sv parameter, std::same_as<bool> auto test, BoolCallback callback) {
    IS_HOST_CLIENT(w, Named(name, test), parameter, std::move(callback));
  }
  // The three shortcut questions queue for "callBool"; any other name takes the plain route.
  static void Control(World& w, sv name, sv parameter, BoolCallback callback);
  static void Control(World& w, sv name, TextCallback callback) { Is_HOST_RPK_YSVAL(w, name, std::move(callback)); }
  static void Control(World& w, sv name, PathsCallback callback) { IS_HOST_AB_PATH(w, name, "", std::move(callback)); }
  static void Control(World& w, sv name, sv parameter, ImageCallback callback) {
    IS_HOST_CLIENT_IMG(w, name, parameter, std::move(callback));
  }
  static void Control(World& w, sv name, int index, ImageCallback callback) {
    IS_HOST_CLIENT_IMG(w, name, std::to_string(index), std::move(callback));
  }
  static void Control(World& w, sv name, ChannelCallback callback) { IS_HOST_CLIENT_CHANNEL(w, name, "", std::move(callback)); }
  static void Control(World& w, sv name, sv parameter, ChannelCallback callback) {
    IS_HOST_CLIENT_CHANNEL(w, name, parameter, std::move(callback));
  }

  // --- the routes ---
  // Plain: keeps the callback only for the two video names (replacing the waiting one).
  static void IS_HOST_CLIENT(World& w, sv name, sv parameter, BoolCallback callback);
  static void IS_HOST_C_CLIENT(World& w, sv name, sv parameter, BoolCallback callback);
  static void IS_HOST_CLIENT_IMG(World& w, sv name, sv parameter, ImageCallback callback);
  static void IS_HOST_CLIENT_CHANNEL(World& w, sv name, sv parameter, ChannelCallback callback);
  static void IS_HOST_AB_PATH(World& w, sv name, sv parameter, PathsCallback callback);
  static void Is_HOST_RPK_YSVAL(World& w, sv name, TextCallback callback);
  static void IS_AUDIO_CLIENT(World& w, int code, sv text, bool flag, float openTime, float duration);

  // The lowest step: the host activity's method `name` with one text.
  static void ClientCell(World& w, sv name, sv parameter);

  // "{0}_{1}_{2}_{3}" with "." as the decimal point whatever the locale.
  static std::string AudioParameter(sv text, bool flag, float openTime, float duration);

 private:
  static std::string Named(sv name, bool test) { return test ? "Test" + std::string(name) : std::string(name); }
};

}  // namespace game
