#include "engine/core/object.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace engine {
namespace {

// Built on first use and never torn down: a World kept in a static (a fuzz target's, a tool's)
// may be destroyed after the table's own static would have been, and still releases handles.
template <class T>
class Lasting {
 public:
  template <class... Args>
  explicit Lasting(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) std::byte storage_[sizeof(T)];
};

}  // namespace

std::vector<HandleTable::Slot>& HandleTable::Slots() {
  static Lasting<std::vector<Slot>> slots(1);  // slot 0 stays empty
  return slots.get();
}

std::vector<uint32_t>& HandleTable::FreeList() {
  static Lasting<std::vector<uint32_t>> free;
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
