#include "engine/core/routine.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

// Free lists by 64-byte size class; frames above 1 KiB go straight to the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 16;

// Owns the recycled frames, and gives them back to the heap at exit. A frame freed after that
// (a routine ended during static destruction) goes straight back to the heap.
struct FreeLists {
  std::vector<void*> lists[kClasses];
  static inline bool gone = false;
  ~FreeLists() {
    for (auto& list : lists)
      for (void* p : list) ::operator delete(p);
    gone = true;
  }
};

std::vector<void*>* FreeList(std::size_t cls) {
  static FreeLists all;
  return FreeLists::gone ? nullptr : &all.lists[cls];
}

std::size_t ClassOf(std::size_t size) { return (size + kClass - 1) / kClass - 1; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls < kClasses) {
    std::vector<void*>* list = FreeList(cls);
    if (list && !list->empty()) {
      void* p = list->back();
      list->pop_back();
      return p;
    }
    return ::operator new((cls + 1) * kClass);
  }
  return ::operator new(size);
}

void FreeRoutineFrame(void* p, std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls < kClasses) {
    if (std::vector<void*>* list = FreeList(cls)) {
      list->push_back(p);
      return;
    }
    ::operator delete(p);  // the same size class the frame was made with
    return;
  }
  ::operator delete(p);
}

namespace {
// The frame after this one; between frames, the coming one.
long NextFrameOf(const World& world) { return world.frameCount() + (world.inFrame() ? 1 : 0); }
}  // namespace

void Routine::promise_type::SecondsAwaiter::await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
  promise_type& p = h.promise();
  p.wakeTime = p.world->timeAsDouble() + seconds;
  // A wait of no time (or NaN) still waits for the next frame; a real wait is due by the clock
  // alone, so that one started in a fixed step resumes in this frame once its time has come.
  p.wakeFrame = seconds > 0 ? p.world->frameCount() : NextFrameOf(*p.world);
}

void Routine::promise_type::FrameAwaiter::await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
  promise_type& p = h.promise();
  p.wakeTime = -std::numeric_limits<double>::infinity();
  p.wakeFrame = NextFrameOf(*p.world);
}

}  // namespace engine
