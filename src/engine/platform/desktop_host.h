#pragma once
// The desktop development host: stands in for the publisher's host application on a desktop.
// It knows nothing of a game; the program tells it how to answer which command:
// - a reply: post one host message with a fixed text at once (queued, delivered next frame);
// - an answer: the same, with the message made from the command's text;
// - a rewarded video: show a full-screen stand-in with a countdown and a close button; when the
//   countdown ends it posts the "watched" message, when the player closes it early the "closed"
//   one.
// Every command is recorded by the engine's Host itself; unknown commands are only logged.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/host.h"

namespace engine {

class World;

struct HostReply {
  std::string message;
  std::string text;
};

struct HostVideo {
  float seconds = 2.5f;
  HostReply watched;  // after the countdown
  HostReply closed;   // the player closed it early
};

class DesktopHost : public HostBackend {
 public:
  explicit DesktopHost(World& world) : world_(world) {}

  void AnswerWith(std::string method, HostReply reply) { replies_[std::move(method)] = std::move(reply); }
  // The reply is made from the command's text each time.
  using Answer = std::function<HostReply(std::string_view text)>;
  void AnswerBy(std::string method, Answer answer) { answers_[std::move(method)] = std::move(answer); }
  void ShowVideoFor(std::string method, HostVideo video) { videos_[std::move(method)] = std::move(video); }

  void Call(std::string_view method, std::string_view text) override;

  // Name of the stand-in's root object and of its close button (for scripts and tests).
  static constexpr const char* kStandInName = "DesktopHostVideo";
  static constexpr const char* kCloseButtonName = "btnCloseVideo";

 private:
  void ShowVideo(std::string_view method, const HostVideo& video);

  World& world_;
  std::map<std::string, HostReply, std::less<>> replies_;
  std::map<std::string, HostVideo, std::less<>> videos_;
  std::map<std::string, Answer, std::less<>> answers_;
};

}  // namespace engine
