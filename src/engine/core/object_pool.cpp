#include "engine/core/object_pool.h"

#include <new>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;  // every size class is a multiple of this; keeps alignment
constexpr std::size_t kClasses = ObjectPool::kLargest / kGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeSlot {
  FreeSlot* next;
};

// Per size class: released slots (reused last-in first-out, so the next object lands where a
// hot one just was) and the unused tail of the newest chunk. Zero-initialised before any
// constructor runs, so objects made during static initialisation are safe.
struct SizeClass {
  FreeSlot* free = nullptr;
  char* tail = nullptr;
  char* end = nullptr;
};
constinit SizeClass gClasses[kClasses] = {};

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

void* Carve(SizeClass& c, std::size_t slotBytes) {
  if (!c.tail || static_cast<std::size_t>(c.end - c.tail) < slotBytes) {  // no pointer past the chunk
    // Chunks are never given back: they hold the next objects of this size.
    std::size_t bytes = kChunkBytes - kChunkBytes % slotBytes;
    // Aligned to the grain itself: malloc promises only 8 bytes on some targets (wasm32).
    c.tail = static_cast<char*>(::operator new(bytes, std::align_val_t{kGrain}));
    c.end = c.tail + bytes;
  }
  void* p = c.tail;
  c.tail += slotBytes;
  return p;
}

}  // namespace

void* ObjectPool::Allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  SizeClass& c = gClasses[ClassOf(size)];
  if (FreeSlot* slot = c.free) {
    c.free = slot->next;
    return slot;
  }
  return Carve(c, (ClassOf(size) + 1) * kGrain);
}

void ObjectPool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kPooled || size == 0 || size > kLargest) return ::operator delete(p);
  SizeClass& c = gClasses[ClassOf(size)];
  auto* slot = static_cast<FreeSlot*>(p);
  slot->next = c.free;
  c.free = slot;
}

}  // namespace engine
