#include "engine/core/object.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace engine {

namespace {

// Built on first use and never destroyed: objects in static storage (a program's own long-lived
// world) may be removed at exit after every other static, and still release their handles.
template <typename T>
class Immortal {
 public:
  template <typename... Args>
  explicit Immortal(Args&&... args) {
    std::construct_at(reinterpret_cast<T*>(storage_), std::forward<Args>(args)...);
  }
  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace

std::vector<HandleTable::Slot>& HandleTable::Slots() {
  static Immortal<std::vector<Slot>> slots(1);  // slot 0 stays empty
  return slots.get();
}

std::vector<uint32_t>& HandleTable::FreeList() {
  static Immortal<std::vector<uint32_t>> free;
  return free.get();
}

HandleId HandleTable::Acquire(Object* obj) {
  auto& slots = Slots();
  auto& free = FreeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
    slotData_ = slots.data();
    slotCount_ = slots.size();
  }
  slots[index].object = obj;
  return {index, slots[index].generation};
}

void HandleTable::Release(HandleId id) {
  auto& slots = Slots();
  if (id.index == 0 || id.index >= slots.size()) return;
  Slot& s = slots[id.index];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  ++s.generation;
  FreeList().push_back(id.index);
}

}  // namespace engine
