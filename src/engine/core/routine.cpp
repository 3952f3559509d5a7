#include "engine/core/routine.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

// Free lists by 64-byte size class; frames above 1 KiB go straight to the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 16;

std::vector<void*>& FreeList(std::size_t cls) {
  static std::vector<void*> lists[kClasses];
  return lists[cls];
}

std::size_t ClassOf(std::size_t size) { return (size + kClass - 1) / kClass - 1; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls < kClasses) {
    auto& list = FreeList(cls);
    if (!list.empty()) {
      void* p = list.back();
      list.pop_back();
      return p;
    }
    return ::operator new((cls + 1) * kClass);
  }
  return ::operator new(size);
}

void FreeRoutineFrame(void* p, std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls < kClasses) {
    FreeList(cls).push_back(p);
    return;
  }
  ::operator delete(p);
}

void Routine::promise_type::SecondsAwaiter::await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
  promise_type& p = h.promise();
  p.wakeTime = p.world->timeAsDouble() + seconds;
  p.wakeFrame = -1;
}

void Routine::promise_type::FrameAwaiter::await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
  promise_type& p = h.promise();
  p.wakeFrame = p.world->frameCount() + (p.world->inFrame() ? 1 : 0);
}

}  // namespace engine
