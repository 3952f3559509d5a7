#pragma once
// Every scene object, transform and component is an Object with a slot in one handle table.
// References between them are Ref<T>: a generational index that reads empty once its target
// is gone, so "if the object still exists" is simply `if (ref)`.
#include <cstdint>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/core/object_pool.h"

namespace engine {

class Object;

struct HandleId {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  constexpr bool operator==(const HandleId&) const = default;
};

// The process-wide table of live objects. Single-threaded, like the rest of the engine.
class HandleTable {
 public:
  static HandleId Acquire(Object* obj);
  static void Release(HandleId id);
  // Every Ref read comes here: the table's storage is read through a plain pointer kept beside
  // it, without a call or the guard of a function-local static.
  static Object* Resolve(HandleId id) {
    if (id.index == 0 || id.index >= slotCount_) return nullptr;
    const Slot& s = slotData_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& FreeList();

  // Mirror Slots() after every growth; zero until the first object exists.
  static inline const Slot* slotData_ = nullptr;
  static inline size_t slotCount_ = 0;
};

class Object {
 public:
  Object() : id_(HandleTable::Acquire(this)) {}
  // A copy is a new object: it gets its own handle.
  Object(const Object&) : id_(HandleTable::Acquire(this)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { HandleTable::Release(id_); }
  HandleId id() const { return id_; }

  // Scene objects and components live in the object pool (see object_pool.h). The sized
  // delete receives the size of the most derived type through the virtual destructor.
  static void* operator new(std::size_t size) { return ObjectPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { ObjectPool::Free(p, size); }
  // Types that ask for more alignment than the pool's 16 bytes use the plain heap.
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  // The unsized global form: clang before 19 declares the sized one only with -fsized-deallocation.
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

 private:
  HandleId id_;
};

// Builds with assertions check every tree copy: the targets of the Refs copied while a component
// is being copied are noted (ids only), and a reference into the copied tree that the
// component's VisitRefs does not name is reported (see CloneScope).
#if !defined(ARENA_REF_AUDIT) && !defined(NDEBUG)
#define ARENA_REF_AUDIT 1
#endif

#if ARENA_REF_AUDIT
namespace ref_audit {
void NoteCopy(HandleId target);
}  // namespace ref_audit
#endif

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : id_(o ? o->id() : HandleId{}) {}
#if ARENA_REF_AUDIT
  RefBase(const RefBase& o) : id_(o.id_) { ref_audit::NoteCopy(id_); }
  RefBase& operator=(const RefBase& o) {
    id_ = o.id_;
    ref_audit::NoteCopy(id_);
    return *this;
  }
#endif
  HandleId id() const { return id_; }
  void Reset() { id_ = {}; }
  Object* GetObject() const { return HandleTable::Resolve(id_); }

 protected:
  friend class CloneScope;  // moves references onto the copy's own objects
  HandleId id_;
};

// Handed to a component after its object tree was copied: the component names every reference
// it holds (`visit(firePoint, muzzle, targets)`), and references into the copied tree are moved
// onto the copy's own objects. Nothing is recorded while copying, so no member layout or copy
// style can leave a stale address behind.
class RefVisitor {
 public:
  virtual void Visit(RefBase& ref) = 0;
  void operator()(RefBase& ref) { Visit(ref); }
  template <class R>
    requires requires(R& r) { r.begin(); r.end(); }
  void operator()(R& refs) {
    for (auto& r : refs) (*this)(r);
  }
  // Anything that names its own references the same way (a UI event's bound listeners).
  template <class H>
    requires requires(H& h, RefVisitor& v) { h.VisitRefs(v); }
  void operator()(H& holder) {
    holder.VisitRefs(*this);
  }
  template <class A, class B, class... Rest>
  void operator()(A& a, B& b, Rest&... rest) {
    (*this)(a);
    (*this)(b);
    ((*this)(rest), ...);
  }

 protected:
  ~RefVisitor() = default;
};

// Weak reference to an Object of type T.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* o) : RefBase(o) {}
  Ref(const T& o) : RefBase(&o) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& o) : RefBase(o.get()) {}

  T* get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
};

}  // namespace engine
