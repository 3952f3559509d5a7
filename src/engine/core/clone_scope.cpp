/*
 * Copies components one by one, records which source id became which copy, and afterwards
 * redirects references between them. CopyComponent fills the table and the list of copies;
 * FixUpRefs walks that list and hands each copy a Mover, which looks targets up with CopyOf. Open
 * scopes form a per-thread chain through current_, each with the buffers of its depth, so they
 * must close in reverse order of opening.
 */
#include "engine/core/clone_scope.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

#if ARENA_REF_AUDIT
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#endif

namespace engine {
namespace {

#if ARENA_REF_AUDIT
size_t auditFindings = 0;

std::string TypeName(const Component& c) {
  const char* raw = typeid(c).name();
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
  // fails, the raw name is used.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(raw);
}

#endif

}  // namespace

#if ARENA_REF_AUDIT
void ref_audit::NoteCopy(HandleId target) {
  const CloneScope::AuditSink& sink = CloneScope::auditSink_;
  if (sink.notes && target.index != 0) sink.notes->push_back({sink.holder, target});
}

// Points the sink at the notes of one component while it is copied, and puts the enclosing one
// back afterwards, also when a copy constructor throws.
class AuditSinkSwap {
 public:
  explicit AuditSinkSwap(CloneScope::AuditSink next) : saved_(CloneScope::auditSink_) { CloneScope::auditSink_ = next; }
  ~AuditSinkSwap() { CloneScope::auditSink_ = saved_; }
  AuditSinkSwap(const AuditSinkSwap&) = delete;
  AuditSinkSwap& operator=(const AuditSinkSwap&) = delete;

 private:
  CloneScope::AuditSink saved_;
};
#endif

// The visitor handed to each copied component: moves what points into the source tree.
class CloneScope::Mover final : public RefVisitor {
 public:
  explicit Mover(CloneScope& scope) : scope_(scope) {}
  void Visit(RefBase& ref) override {
    HandleId to = scope_.CopyOf(ref.id());
    // No copy is known for this target, so it is empty or lies outside the tree and the reference
    // stays as it is.
    if (to.index == 0) return;
#if ARENA_REF_AUDIT
    // Noted before Retarget, which overwrites the id that the audit compares with.
    scope_.buffers_->named.push_back(ref.id());
#endif
    Retarget(ref, to);
  }

 private:
  CloneScope& scope_;
};

CloneScope::Buffers& CloneScope::BuffersAt(int depth) {
  // Held by pointer because a nested copy may grow the vector while outer scopes still use their
  // own Buffers.
  static thread_local std::vector<std::unique_ptr<Buffers>> stack;
  while (stack.size() <= static_cast<size_t>(depth)) stack.push_back(std::make_unique<Buffers>());
  return *stack[static_cast<size_t>(depth)];
}

CloneScope::CloneScope()
    : previous_(current_), depth_(current_ ? current_->depth_ + 1 : 0), buffers_(&BuffersAt(depth_)) {
  // A new number invalidates all older entries at once: one stamped 4 is ignored during copy 5.
  // Zero is kept for entries never filled.
  if (++buffers_->copyNumber == 0) {  // wrapped: forget every entry of the earlier copies
    for (Entry& e : buffers_->bySource) e.copy = 0;
    buffers_->copyNumber = 1;
  }
  buffers_->copies.clear();
  buffers_->notes.clear();
  current_ = this;
#if ARENA_REF_AUDIT
  enclosingSink_ = auditSink_;
  auditSink_ = {};
#endif
}

CloneScope::~CloneScope() {
  // The memory stays for the next copy at this depth.
  buffers_->copies.clear();
  buffers_->notes.clear();
  current_ = previous_;
#if ARENA_REF_AUDIT
  auditSink_ = enclosingSink_;
#endif
}

std::unique_ptr<Component> CloneScope::CopyComponent(const Component& original) {
  std::unique_ptr<Component> copy;
  {
#if ARENA_REF_AUDIT
    // The holder number is the position this copy will take in the list below, which FixUpRefs
    // later passes to AuditComponent.
    AuditSinkSwap sink({&buffers_->notes, static_cast<uint32_t>(buffers_->copies.size())});
#endif
    copy = original.Clone();
  }
  Map(original, *copy);
  buffers_->copies.push_back(copy->id());
  return copy;
}

HandleId CloneScope::CopyOf(HandleId source) {
  const auto& table = buffers_->bySource;
  if (source.index == 0 || source.index >= table.size()) return {};
  const Entry& e = table[source.index];
  // The generation must match too, since a slot can be reused by another object after its first
  // one is gone.
  return e.copy == buffers_->copyNumber && e.sourceGeneration == source.generation ? e.to : HandleId{};
}

// Needs every object of the tree mapped first, as a component may refer to one copied after it.
void CloneScope::FixUpRefs() {
  Mover mover(*this);
  auto& copies = buffers_->copies;
  for (size_t i = 0; i < copies.size(); ++i) {
    // By id: a handler that ran during the copy may have removed a copy already.
    auto* copy = static_cast<Component*>(HandleTable::Resolve(copies[i]));
    // Skipped rather than removed from the list, so that i still matches the holder numbers in the
    // notes.
    if (!copy) continue;
#if ARENA_REF_AUDIT
    buffers_->named.clear();
#endif
    copy->VisitRefs(mover);
#if ARENA_REF_AUDIT
    AuditComponent(static_cast<uint32_t>(i), *copy);
#endif
  }
}

#if ARENA_REF_AUDIT
void CloneScope::AuditComponent(uint32_t holder, const Component& copy) {
  const auto& named = buffers_->named;
  for (const AuditNote& note : buffers_->notes) {
    // Targets outside the tree are ignored: a copy is meant to share those with the original.
    if (note.holder != holder || CopyOf(note.target).index == 0) continue;
    if (std::find(named.begin(), named.end(), note.target) != named.end()) continue;
    ++auditFindings;
    Log::Error("copy of '", copy.gameObject().name(), "': ", TypeName(copy),
               " holds a reference into the copied tree that its VisitRefs does not name; the copy still points at the original");
    // One finding per component is enough, so the counter counts components, not references.
    return;
  }
}

size_t CloneScope::unnamedRefFindings() { return auditFindings; }
#else
void CloneScope::AuditComponent(uint32_t, const Component&) {}

size_t CloneScope::unnamedRefFindings() { return 0; }
#endif

}  // namespace engine
