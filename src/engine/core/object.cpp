#include "engine/core/object.h"

#include <algorithm>
#include <memory>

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

CloneScope::Buffers& CloneScope::BuffersAt(int depth) {
  static thread_local std::vector<std::unique_ptr<Buffers>> stack;
  while (stack.size() <= static_cast<size_t>(depth)) stack.push_back(std::make_unique<Buffers>());
  return *stack[static_cast<size_t>(depth)];
}

CloneScope::CloneScope()
    : previous_(current_), depth_(current_ ? current_->depth_ + 1 : 0), buffers_(&BuffersAt(depth_)) {
  buffers_->refs.clear();
  buffers_->map.clear();
  current_ = this;
}

CloneScope::~CloneScope() {
  buffers_->refs.clear();  // the memory stays for the next copy
  buffers_->map.clear();
  current_ = previous_;
}

void CloneScope::Remap() {
  // Only references copied while this scope was current are touched.
  auto& map = buffers_->map;
  std::sort(map.begin(), map.end(), [](const Pair& a, const Pair& b) { return a.from.index < b.from.index; });
  for (RefBase* ref : buffers_->refs) {
    auto it = std::lower_bound(map.begin(), map.end(), ref->id_.index,
                               [](const Pair& p, uint32_t index) { return p.from.index < index; });
    if (it != map.end() && it->from == ref->id_) ref->id_ = it->to;
  }
  buffers_->refs.clear();
  map.clear();
}

}  // namespace engine
