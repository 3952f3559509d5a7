#pragma once
// One deep copy of an object tree in progress. While the tree is copied it learns which source
// object (scene object, transform, component) became which copy; once the whole tree exists,
// FixUpRefs asks every copied component to name its references (Component::VisitRefs) and
// moves those that point into the source tree onto the matching objects of the copy.
// References pointing anywhere else stay as they are.
//
// Only ids are kept, never addresses of references, so a copy constructor may build its
// references any way it likes (push_back, temporaries, assignment). The bookkeeping memory is
// kept per nesting depth (a copy constructor or a new copy's Awake may itself make a copy), so a
// copy in steady state allocates none.
//
// Builds with ARENA_REF_AUDIT also note the target of every Ref copied while a component is
// being copied; a target inside the tree that the component's VisitRefs does not name is
// logged as an error with the component's type. A scope hides the enclosing copy's notes while
// it is open, so the engine work of a nested copy is never charged to the outer component.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;

class CloneScope {
 public:
  CloneScope();
  ~CloneScope();
  CloneScope(const CloneScope&) = delete;
  CloneScope& operator=(const CloneScope&) = delete;

  // Records that `to` is the copy of `from`. Inline: a copy maps every object twice.
  void Map(const Object& from, Object& to) {
    HandleId source = from.id();
    auto& table = buffers_->bySource;
    if (source.index >= table.size()) table.resize(source.index + 1);
    table[source.index] = {buffers_->copyNumber, source.generation, to.id()};
  }
  // Copies one component of the tree; its references are fixed up by FixUpRefs.
  std::unique_ptr<Component> CopyComponent(const Component& original);
  // After the whole tree is copied: points every reference of the copied components whose
  // target was copied at that target's copy.
  void FixUpRefs();

  // Builds with ARENA_REF_AUDIT: how many components were found, since the program started,
  // holding a reference into a copied tree that their VisitRefs does not name. Always 0 otherwise.
  static size_t unnamedRefFindings();

  // Audit builds: the target of a Ref copied while a component of the tree was being copied.
  struct AuditNote {
    uint32_t holder;  // position of the component among the copied ones
    HandleId target;
  };

 private:
  // The copy of the source object in one handle slot; valid for the copy numbered `copy` only,
  // so that nothing needs clearing between copies.
  struct Entry {
    uint32_t copy;
    uint32_t sourceGeneration;
    HandleId to;
  };
  // Where Ref copies are noted: the notes of the component being copied, or nowhere.
  struct AuditSink {
    std::vector<AuditNote>* notes;
    uint32_t holder;
  };
#if ARENA_REF_AUDIT
  friend void ref_audit::NoteCopy(HandleId target);
  static inline thread_local AuditSink auditSink_;
  friend class AuditSinkSwap;
#endif
  struct Buffers {
    std::vector<Entry> bySource;  // indexed by the source's handle slot; only grows
    uint32_t copyNumber = 0;
    std::vector<HandleId> copies;  // the copied components, in copy order
    // Audit builds only.
    std::vector<AuditNote> notes;
    std::vector<HandleId> named;  // source targets the current component's VisitRefs moved
  };
  class Mover;
  friend class Mover;

  static Buffers& BuffersAt(int depth);
  // The copy of `source`, or an empty id when it is not part of this tree.
  HandleId CopyOf(HandleId source);
  static void Retarget(RefBase& ref, HandleId to) { ref.id_ = to; }
  void AuditComponent(uint32_t holder, const Component& copy);

  static inline thread_local CloneScope* current_ = nullptr;
  CloneScope* previous_ = nullptr;
  int depth_ = 0;
  Buffers* buffers_ = nullptr;
#if ARENA_REF_AUDIT
  AuditSink enclosingSink_{};
#endif
};

}  // namespace engine
