#pragma once
// Plays a checked script against a running world, between frames. Commands run in order; a
// command that the game must see in a frame of its own (pointer, key, click, host message) hands
// over to the next frame, `wait` lets game time pass, the others run at once. The script starts
// after the first frame, once every object of the scene has started.
#include <string>
#include <string_view>

#include "app/arena/script.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace arena_app {

// What the commands act on: the input feed, the user interface, the picture.
class ScriptActions {
 public:
  virtual ~ScriptActions() = default;
  // Pixels, origin top left.
  virtual void PointerDown(engine::Vec2 position) = 0;
  virtual void PointerMove(engine::Vec2 position) = 0;
  virtual void PointerUp(engine::Vec2 position) = 0;
  virtual void KeyDown(std::string_view name) = 0;
  virtual void KeyUp(std::string_view name) = 0;
  // Presses the `index`-th (from 1) active control whose path ends with `path`; false with
  // `error` set when there is none.
  virtual bool Click(std::string_view path, int index, std::string& error) = 0;
  virtual bool Screenshot(const std::string& file, std::string& error) = 0;
};

class ScriptRunner {
 public:
  ScriptRunner(Script script, engine::World& world, ScriptActions& actions);

  // Called before every frame; false once the run should end (quit, the last command done, or a
  // command failed: see error()).
  bool BeforeFrame();

  bool failed() const { return !error_.empty(); }
  // "line N: ..." of the command that failed.
  const std::string& error() const { return error_; }

 private:
  // Runs one command; true when the next frame must come before the next command.
  bool Run(const Command& c);
  engine::Vec2 ToPixels(const Command& c) const;
  bool Fail(const Command& c, const std::string& message);

  Script script_;
  engine::World& world_;
  ScriptActions& actions_;
  size_t next_ = 0;
  double waitUntil_ = -1;
  // The second half of a tap or key press, done in the frame after the first.
  enum class Release { None, Pointer, Key } release_ = Release::None;
  engine::Vec2 releaseAt_;
  std::string releaseKey_;
  bool done_ = false;
  std::string error_;
};

}  // namespace arena_app
