#pragma once
// ComponentCast<T>(c): dynamic_cast<T*>(c) for components, remembered per dynamic type.
//
// Game code asks objects for their components by type on every hit and every pooled return,
// and a failing dynamic_cast walks the class hierarchy comparing type names as strings. The
// answer only depends on the component's dynamic type, and so does the offset of the T part
// inside it, so both are kept in a few slots per T after the first real cast.
#include <cstddef>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {
namespace component_cast_detail {

struct Entry {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = 0;  // from the Component part to the T part
  bool is = false;
};

// A handful of dynamic types per asked-for type; the oldest answer makes room when full.
struct Cache {
  static constexpr int kSlots = 8;
  Entry entries[kSlots];
  int next = 0;
};

template <class T>
Cache& CacheFor() {
  static Cache cache;  // constant-initialised: no guard on the hot path
  return cache;
}

}  // namespace component_cast_detail

template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  using component_cast_detail::Entry;
  const std::type_info* type = &typeid(*c);
  auto& cache = component_cast_detail::CacheFor<T>();
  for (const Entry& e : cache.entries)
    if (e.type == type)
      return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
  T* t = dynamic_cast<T*>(c);
  Entry& slot = cache.entries[cache.next];
  cache.next = (cache.next + 1) % component_cast_detail::Cache::kSlots;
  slot.type = type;
  slot.is = t != nullptr;
  slot.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
  return t;
}

}  // namespace engine
