#pragma once
// Memory for scene objects and components. Effects, coins and bullets come and go by the
// hundred every second; taking their memory from per-size free lists keeps the objects of one
// kind together (the tick loop walks them in a row) and spares the general heap a call per
// object. Memory of a size seen once is kept for the next object of that size.
//
// Single-threaded, like the handle table. Builds with AddressSanitizer use the plain heap so
// that every use after release is still caught.
#include <cstddef>

namespace engine {

class ObjectPool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size) noexcept;
  // Sizes above this go to the plain heap.
  static constexpr std::size_t kLargest = 1024;
};

// For the small lists every object has (its components): their memory comes from the pool too.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { ObjectPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const { return true; }
};

}  // namespace engine
