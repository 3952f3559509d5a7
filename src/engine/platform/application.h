#pragma once
// The main loop of the desktop program: SDL events into the input system, world steps (real
// frame time in a window, a fixed 1/60 s headless), drawing, buffer swap, screenshots, the F3
// overlay. Headless: no window, no GL, no audio device; the render system still runs the camera
// hooks.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/debug_overlay.h"
#include "engine/render/render_system.h"

namespace engine {

class World;
class Window;
class RenderSystem;
class Input;

struct ApplicationOptions {
  bool headless = false;
  int width = 1280;
  int height = 720;
  std::string title = "Arena";
  bool vsync = true;
  float headlessFrameTime = 1.0f / 60.0f;
  float maxFrameTime = 0.1f;  // longer real frames are clamped (debugger stops, window drags)
  // A window that still steps headlessFrameTime a frame: what it shows at a given game time does
  // not depend on how fast the machine draws (screenshots of scripted runs).
  bool steadyFrames = false;
};

class Application {
 public:
  Application(World& world, ApplicationOptions options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Opens the window and GL context and installs the render system (with the GL backend, or
  // none headless), or gives the world's existing one the backend. Install the Input system
  // first: events go to Input::Of(world). Sets world.screen() to the window's drawable size
  // (headless: options width x height). False with `error` set when there is no display.
  bool Open(std::string& error);

  // One frame: events, world step, drawing, swap.
  void Frame();
  // Frames until the world asks to quit, the window is closed, or `keepGoing` returns false
  // (checked before every frame).
  void Run(const std::function<bool()>& keepGoing = {});
  // Called at the start of every frame, before the world steps (script runners).
  void SetBeforeFrame(std::function<void()> fn) { beforeFrame_ = std::move(fn); }

  // Draws the current state again (camera hooks and painters run once more) and saves the
  // back buffer as PNG. Window runs only.
  bool Screenshot(const std::string& path);

  bool headless() const { return options_.headless; }
  bool closeRequested() const { return closeRequested_; }
  World& world() { return world_; }
  Window* window() const { return window_.get(); }
  RenderSystem& renderer() const { return *renderer_; }
  DebugOverlay& overlay() { return overlay_; }
  long frames() const { return frames_; }

 private:
  void PumpEvents();
  void ApplyScreenSize();

  World& world_;
  ApplicationOptions options_;
  std::unique_ptr<Window> window_;
  RenderSystem* renderer_ = nullptr;
  Input* input_ = nullptr;
  DebugOverlay overlay_;
  std::function<void()> beforeFrame_;
  bool closeRequested_ = false;
  long frames_ = 0;
  double lastTicks_ = 0;
  int overlayPainter_ = 0;
  RenderStats lastStats_;  // of the last whole frame, for the overlay
};

}  // namespace engine
