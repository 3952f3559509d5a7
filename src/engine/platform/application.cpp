/*
 * Runs the program's main loop around a World. Open sets up the window and GL backend (neither
 * when headless), the render system, a clock for fixed steps and the overlay's painter, and must
 * succeed before Frame is called. Frame feeds SDL events to the input system, runs the
 * before-frame callback, picks a time step, steps the world and swaps buffers. Timings and draw
 * statistics gathered there feed the overlay. Run repeats Frame until one of its stop conditions
 * holds, then announces quitting.
 */
#include "engine/platform/application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/core/app_events.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"

namespace engine {

namespace {

double NowMs() {
  using namespace std::chrono;
  // A steady clock cannot jump backwards when the system time is set. Its start point is
  // arbitrary, so only differences between two readings mean anything.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Notes when the fixed steps of a frame are over (the frame-input phase follows them), so the
// overlay can show what one fixed step costs.
class FixedStepClock final : public System {
 public:
  void FrameInput(World&) override { fixedDoneMs = NowMs(); }
  double fixedDoneMs = 0;
};

// SDL numbers the middle button 2 and the right one 3, while the input system is fed right as 1
// and middle as 2. Other buttons give -1, which PumpEvents drops.
int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// SDL's key names lower-cased are the input system's names ("space", "left shift", "f3").
std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes of non-ASCII key names can be where char is signed.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

Application::Application(World& world, ApplicationOptions options) : world_(world), options_(std::move(options)) {}

Application::~Application() {
  // The painter's lambda holds this, so it must leave the render system before the application is
  // gone. The world has to outlive the application for this call to work.
  if (renderer_ && overlayPainter_) renderer_->RemovePainter(overlayPainter_);
  // The GL objects go before the context does.
  if (renderer_ && window_) renderer_->SetBackend(nullptr);
  window_.reset();
}

bool Application::Open(std::string& error) {
  std::unique_ptr<GlesBackend> backend;
  if (!options_.headless) {
    window_ = Window::Open(options_.title, options_.width, options_.height, error);
    if (!window_) return false;
    backend = GlesBackend::Create(error);
    if (!backend) {
      // Closes the window again, so a failed Open leaves window_ empty, as the other methods
      // expect when there is no window.
      window_.reset();
      return false;
    }
    if (SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0) != 0 && options_.vsync) Log::Info("Window: no vsync (", SDL_GetError(), ")");
    Log::Info("Window: drawing with ", backend->rendererName());
  }
  renderer_ = world_.GetSystem<RenderSystem>();
  // A render system already in the world is kept and just given the backend. Headless, that
  // backend is null.
  if (!renderer_) renderer_ = &world_.AddSystem<RenderSystem>();
  renderer_->SetBackend(std::move(backend));
  // Added only if absent, so opening a second time on the same world does not leave two clocks.
  if (!world_.GetSystem<FixedStepClock>()) world_.AddSystem<FixedStepClock>();
  input_ = Input::Of(world_);
  if (!input_ && !options_.headless) Log::Warning("Application: the world has no input system; events are not delivered");
  // The overlay paints while a frame is still being drawn, when its counts are incomplete, so it
  // shows lastStats_ from the frame before.
  overlayPainter_ = renderer_->AddPainter(
      [this](World& w, Painter2D& p) { overlay_.Paint(w, lastStats_, p); }, 1000);
  ApplyScreenSize();
  lastTicks_ = NowMs();
  return true;
}

void Application::ApplyScreenSize() {
  Screen& s = world_.screen();
  if (window_) {
    // At least 1 pixel each way, so a window reporting size 0 does not give the world an empty
    // screen to divide by.
    s.width = std::max(1, window_->width());
    s.height = std::max(1, window_->height());
  } else {
    s.width = std::max(1, options_.width);
    s.height = std::max(1, options_.height);
  }
}

void Application::PumpEvents() {
  if (!window_) return;
  // Window coordinates to drawable pixels (they differ on high-density screens).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_->native(), &ww, &wh);
  // A window 1280 units wide with 2560 drawable pixels gives a scale of 2, so a click at x = 100
  // is fed as 200. The max guards against dividing by zero.
  float sx = static_cast<float>(window_->width()) / static_cast<float>(std::max(1, ww));
  float sy = static_cast<float>(window_->height()) / static_cast<float>(std::max(1, wh));
  auto pixel = [&](int x, int y) { return Vec2{static_cast<float>(x) * sx, static_cast<float>(y) * sy}; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: closeRequested_ = true; break;
      // The activity pauses (the system may end the process without another word).
      case SDL_APP_WILLENTERBACKGROUND: AppEvents::Notify(world_, AppEvent::Pausing); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) AppEvents::Notify(world_, AppEvent::Pausing);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplyScreenSize();
        // Once focus is lost the key-up events go to another window; without this, held keys and
        // buttons would stay down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input_) input_->ReleaseAll();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int b = MouseButtonIndex(e.button.button);
        if (b < 0 || !input_) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) input_->FeedMouseDown(pixel(e.button.x, e.button.y), b);
        else input_->FeedMouseUp(pixel(e.button.x, e.button.y), b);
        break;
      }
      case SDL_MOUSEMOTION:
        if (input_) input_->FeedMouseMove(pixel(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEWHEEL:
        if (input_) {
          float notches = static_cast<float>(e.wheel.y);
          // With flipped ("natural") scrolling SDL reports the opposite sign; negating it gives
          // the same direction on every setup.
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
          input_->FeedWheel(notches);
        }
        break;
      case SDL_KEYDOWN:
        // Auto-repeat is dropped before anything else, so holding F3 toggles the overlay once and
        // the input system sees one press.
        if (e.key.repeat) break;
        // The window's F3; scripted key presses toggle the overlay themselves (arena's runner).
        if (e.key.keysym.sym == SDLK_F3) overlay_.Toggle();
        if (input_) input_->FeedKeyDown(KeyName(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        if (input_) input_->FeedKeyUp(KeyName(e.key.keysym.sym));
        break;
      default: break;
    }
  }
  if (input_) window_->SetCursorVisible(input_->cursorVisible());
}

void Application::Frame() {
  double start = NowMs();
  PumpEvents();
  if (beforeFrame_) beforeFrame_();
  // Runs after both the events and the callback, so the step sees the current size.
  ApplyScreenSize();
  float dt = options_.headlessFrameTime;
  // Real time is used only in a window without steadyFrames, and from the second frame on, as the
  // first has no earlier frame to measure from. A 16 ms frame steps 0.016 s; a 250 ms stall is cut
  // to maxFrameTime, 0.1 s by default.
  if (!options_.headless && !options_.steadyFrames && frames_ > 0) {
    dt = static_cast<float>((start - lastTicks_) / 1000.0);
    dt = std::clamp(dt, 0.0f, options_.maxFrameTime);
  }
  // Keeps the start rather than the end, so the next difference spans the whole frame including
  // the swap.
  lastTicks_ = start;
  long stepsBefore = world_.fixedStepCount();
  double stepStart = NowMs();
  world_.Step(dt);
  long steps = world_.fixedStepCount() - stepsBefore;
  // A short frame may run no fixed step, which would divide by zero here. Three steps finished 6
  // ms after stepStart are recorded as 2 ms each; the span covers everything in those steps, not
  // Bullet alone.
  if (auto* clock = world_.GetSystem<FixedStepClock>(); clock && steps > 0)
    overlay_.RecordPhysicsStep((clock->fixedDoneMs - stepStart) / static_cast<double>(steps));
  if (window_) window_->SwapBuffers();
  lastStats_ = renderer_->stats();
  ++frames_;
  // A window frame lasts from one start to the next (vsync included); headless, the work only.
  overlay_.RecordFrame(NowMs() - start);
}

void Application::Run(const std::function<bool()>& keepGoing) {
  while (!world_.quitRequested() && !closeRequested_) {
    // Asked before the frame, so a false on the first call runs no frame at all.
    if (keepGoing && !keepGoing()) break;
    Frame();
    BetweenFrames(window_ != nullptr, frames_);
  }
  // Reached from all three ways out of the loop. A caller that drives Frame itself gets no
  // Quitting event from here.
  AppEvents::Notify(world_, AppEvent::Quitting);
}

bool Application::Screenshot(const std::string& path) {
  if (!window_ || !renderer_ || !renderer_->backend()) {
    Log::Error("Screenshot: only window runs take pictures");
    return false;
  }
  ApplyScreenSize();
  // After a buffer swap the back buffer's content is undefined, so the scene is drawn anew before
  // its pixels are read. There is no swap afterwards.
  renderer_->Render(world_);
  std::vector<Rgba8> pixels;
  int w = world_.screen().width, h = world_.screen().height;
  // A failed read or write returns false without a log line here; the success line appears only
  // once the PNG is written.
  if (!renderer_->backend()->ReadPixels(w, h, pixels)) return false;
  if (!WritePng(path, w, h, pixels)) return false;
  Log::Info("Screenshot: ", path, " (", w, "x", h, ")");
  return true;
}

}  // namespace engine
