#include "app/arena/script_runner.h"

#include <algorithm>

#include "engine/core/log.h"

namespace arena_app {
namespace {

// Game time is a sum of frame lengths; a wait of 1 s at 60 frames a second is 60 frames.
constexpr double kTimeSlack = 1e-6;

}  // namespace

ScriptRunner::ScriptRunner(Script script, engine::World& world, ScriptActions& actions)
    : script_(std::move(script)), world_(world), actions_(actions) {}

bool ScriptRunner::BeforeFrame() {
  if (done_) return false;
  if (world_.frameCount() == 0) return true;  // let the scene start first
  if (waitUntil_ >= 0) {
    if (world_.timeAsDouble() + kTimeSlack < waitUntil_) return true;
    waitUntil_ = -1;
  }
  switch (release_) {
    case Release::Pointer: actions_.PointerUp(releaseAt_); break;
    case Release::Key: actions_.KeyUp(releaseKey_); break;
    case Release::None: break;
  }
  if (release_ != Release::None) {
    release_ = Release::None;
    return true;
  }
  while (next_ < script_.commands.size()) {
    const Command& c = script_.commands[next_++];
    if (c.kind == CommandKind::Quit) break;
    if (Run(c)) return !done_;
    if (done_) return false;
  }
  done_ = true;
  return false;
}

bool ScriptRunner::Run(const Command& c) {
  switch (c.kind) {
    case CommandKind::Wait:
      waitUntil_ = world_.timeAsDouble() + c.seconds;
      return c.seconds > 0;
    case CommandKind::Down: actions_.PointerDown(ToPixels(c)); return true;
    case CommandKind::Move: actions_.PointerMove(ToPixels(c)); return true;
    case CommandKind::Up: actions_.PointerUp(ToPixels(c)); return true;
    case CommandKind::Tap:
      actions_.PointerDown(ToPixels(c));
      release_ = Release::Pointer;
      releaseAt_ = ToPixels(c);
      return true;
    case CommandKind::Key:
      actions_.KeyDown(c.name);
      release_ = Release::Key;
      releaseKey_ = c.name;
      return true;
    case CommandKind::Click: {
      std::string error;
      if (!actions_.Click(c.name, c.index, error)) return Fail(c, error);
      return true;
    }
    case CommandKind::Host:
      // Delivered at the start of the next frame, which must come even when the script ends here.
      world_.host().Post(c.name, c.text);
      return true;
    case CommandKind::Screenshot: {
      std::string error;
      if (!actions_.Screenshot(c.name, error)) return Fail(c, error);
      return false;
    }
    case CommandKind::Quit: done_ = true; return false;
  }
  return false;
}

engine::Vec2 ScriptRunner::ToPixels(const Command& c) const {
  const engine::Screen& s = world_.screen();
  // 1 is the far edge; keep it on the last pixel so that it still lands on the screen.
  float x = std::min(c.x * static_cast<float>(s.width), static_cast<float>(s.width - 1));
  float y = std::min(c.y * static_cast<float>(s.height), static_cast<float>(s.height - 1));
  return {x, y};
}

bool ScriptRunner::Fail(const Command& c, const std::string& message) {
  error_ = "line " + std::to_string(c.line) + ": " + CommandName(c.kind) + " " + message;
  done_ = true;
  return false;
}

}  // namespace arena_app
