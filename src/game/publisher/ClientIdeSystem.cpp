/*
 * Sends every outgoing command to the host as a method name and one text, after choosing where its
 * callback has to wait. The Control overloads pick a route by argument type; the route logs the
 * command, stores the callback in the live ClientIdeMessage and ends in ClientCell. Video, text
 * and path answers have one slot each, where a new request replaces the old one, while shortcut,
 * image and channel requests queue up. Audio commands take a shorter path with no log line for the
 * command and no callback.
 */
#include "game/publisher/ClientIdeSystem.h"

#include <array>
#include <charconv>

#include "engine/core/float_text.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeMessage.h"

namespace game {
namespace {

// Each prefix opens a colour tag that kTail closes, so the two must be used as a pair.
constexpr const char* kPlainPrefix = "<color=#005aff> ============== Cell: ";
constexpr const char* kQueuePrefix = "<color=#fbff00> ============== Cell: ";
constexpr const char* kImagePrefix = "<color=#fbff11> ============== Cell: ";
constexpr const char* kTail = " ============ </color>";

// Indexed by the ClientIde audio codes, so the order is fixed: code 4, SetSound, sends
// "OpenSound".
constexpr std::array<const char*, 9> kAudioMethods = {"",          "PlayMusic", "PlaySound",  "OpenMusic", "OpenSound",
                                                      "StopMusic", "StopSound", "PauseMusic", "PauseSound"};

void LogCell(const char* prefix, std::string_view name, std::string_view parameter) {
  engine::Log::Info(prefix, name, " , parame: ", parameter, kTail);
}

// The test name counts as well, so a video requested with the test flag also gets its callback
// kept.
bool IsVideo(std::string_view name) { return name == ClientIde::Video || name == ClientIde::TestVideo; }
bool IsShortcutQuestion(std::string_view name) {
  return name == ClientIde::hasShortcut || name == ClientIde::installShortcut || name == ClientIde::isShortcut;
}

// The receiver that keeps the callback; without one the command goes nowhere.
ClientIdeMessage* ReceiverFor(engine::World& w, std::string_view name) {
  ClientIdeMessage* receiver = ClientIdeMessage::Instance(w);
  if (!receiver)
    engine::Log::Error("ClientIdeSystem: no ClientIdeMessage alive; \"", name, "\" not sent and its callback not kept");
  return receiver;
}

// The route's steps once its line is logged: find the receiver, leave the callback in its slot
// (`keep`), call the host. Without a receiver nothing is kept and nothing sent.
template <class Keep>
void SendKeeping(engine::World& w, std::string_view name, std::string_view parameter, Keep keep) {
  ClientIdeMessage* receiver = ReceiverFor(w, name);
  if (!receiver) return;
  // The callback is stored before the host is called, so that an answer arriving during the call
  // already finds it.
  keep(*receiver);
  ClientIdeSystem::ClientCell(w, name, parameter);
}

std::string General(float v) { return engine::FloatToText(v); }

}  // namespace

void ClientIdeSystem::Control(World& w, sv name, sv parameter, BoolCallback callback) {
  // Shortcut answers come back through callBool, which serves ActionBool in order; the plain route
  // would not keep their callback.
  if (IsShortcutQuestion(name))
    IS_HOST_C_CLIENT(w, name, parameter, std::move(callback));
  else
    IS_HOST_CLIENT(w, name, parameter, std::move(callback));
}

void ClientIdeSystem::IS_HOST_CLIENT(World& w, sv name, sv parameter, BoolCallback callback) {
  LogCell(kPlainPrefix, name, parameter);
  // Other names are sent even when no receiver is alive, since they leave nothing to be answered.
  if (!IsVideo(name)) {
    ClientCell(w, name, parameter);  // the callback is not kept
    return;
  }
  // No callback empties the slot.
  SendKeeping(w, name, parameter, [&](ClientIdeMessage& r) { r.Action = std::move(callback); });
}

void ClientIdeSystem::IS_HOST_C_CLIENT(World& w, sv name, sv parameter, BoolCallback callback) {
  LogCell(kQueuePrefix, name, parameter);
  SendKeeping(w, name, parameter, [&](ClientIdeMessage& r) { r.ActionBool.push_back(std::move(callback)); });
}

void ClientIdeSystem::IS_HOST_CLIENT_IMG(World& w, sv name, sv parameter, ImageCallback callback) {
  // Requests carry no identity into the queue, so callImgArr hands each answer to the oldest one,
  // whatever index was asked for.
  LogCell(kImagePrefix, name, parameter);
  SendKeeping(w, name, parameter, [&](ClientIdeMessage& r) { r.ActionIMG.push_back(std::move(callback)); });
}

void ClientIdeSystem::IS_HOST_CLIENT_CHANNEL(World& w, sv name, sv parameter, ChannelCallback callback) {
  LogCell(kQueuePrefix, name, parameter);
  SendKeeping(w, name, parameter, [&](ClientIdeMessage& r) { r.ActionCh.push_back(std::move(callback)); });
}

void ClientIdeSystem::IS_HOST_AB_PATH(World& w, sv name, sv parameter, PathsCallback callback) {
  LogCell(kQueuePrefix, name, parameter);
  SendKeeping(w, name, parameter, [&](ClientIdeMessage& r) { r.ActionAb = std::move(callback); });
}

void ClientIdeSystem::Is_HOST_RPK_YSVAL(World& w, sv name, TextCallback callback) {
  engine::Log::Info(kQueuePrefix, name, " , parame: 隐私政策内容 ============ </color>");
  SendKeeping(w, name, "", [&](ClientIdeMessage& r) { r.ActionString = std::move(callback); });
}

void ClientIdeSystem::IS_AUDIO_CLIENT(World& w, int code, sv text, bool flag, float openTime, float duration) {
  // The range is tested while the code is still signed; a negative code cast to size_t would
  // become a huge index.
  if (code < 0 || code >= static_cast<int>(kAudioMethods.size())) {
    engine::Log::Error("ClientIdeSystem: audio code ", code, " is outside 0..8; nothing sent");
    return;
  }
  ClientCell(w, kAudioMethods[static_cast<size_t>(code)], AudioParameter(text, flag, openTime, duration));
}

void ClientIdeSystem::ClientCell(World& w, sv name, sv parameter) { w.host().Call(name, parameter); }

// Joins the four values with underscores: "bgm" with a false flag begins "bgm_false_", followed by
// the two numbers. The text is not escaped, so an underscore inside it looks like a separator.
std::string ClientIdeSystem::AudioParameter(sv text, bool flag, float openTime, float duration) {
  std::string out(text);
  out += flag ? "_true_" : "_false_";
  out += General(openTime);
  out += '_';
  out += General(duration);
  return out;
}

}  // namespace game
