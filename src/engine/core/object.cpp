#include "engine/core/object.h"

#include <algorithm>

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
  static std::vector<Slot> slots(1);  // slot 0 stays empty
  return slots;
}

std::vector<uint32_t>& HandleTable::FreeList() {
  static std::vector<uint32_t> free;
  return free;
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
