#pragma once
// Timed routines: C++20 coroutines that wait game seconds or a frame. A routine belongs to the
// component that started it and ends when that component's object is deactivated or removed.
//
//   engine::Routine Blink() {
//     co_await engine::WaitSeconds{0.5f};
//     ...
//     co_await engine::NextFrame{};
//   }
//   StartRoutine(Blink());
#include "engine/core/coroutine_support.h"
#include <cstddef>
#include <exception>
#include <utility>

namespace engine {

class World;

// Routine frames come from a recycling allocator, so that starting a routine in steady state
// (a delayed pool return per shot) does not touch the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* p, std::size_t size);

struct WaitSeconds {
  float seconds = 0;
};
struct NextFrame {};

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    // Due once both have come: the game-clock time and the frame. A wait for the next frame and
    // a wait of 0 seconds ask for the next frame, so that neither resumes in the frame that
    // started it.
    double wakeTime = 0;
    long wakeFrame = 0;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    struct SecondsAwaiter {
      float seconds;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) const noexcept;
      void await_resume() const noexcept {}
    };
    struct FrameAwaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) const noexcept;
      void await_resume() const noexcept {}
    };
    SecondsAwaiter await_transform(WaitSeconds w) { return {w.seconds}; }
    FrameAwaiter await_transform(NextFrame) { return {}; }

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* p, std::size_t size) { FreeRoutineFrame(p, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  // Hands the coroutine over to its new owner (the world's scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace engine
