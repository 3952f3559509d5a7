#pragma once
// A list of listeners called in order, like a button's click event.
//
// Two kinds of listeners:
// - Bound listeners name a target (a component or a scene object) and a message name. They are
//   what a scene editor stores: copying the event (a template being instantiated) copies them,
//   and a target inside the copied tree is remapped to the copy's own component by the copy's
//   fix-up pass (the holder's VisitRefs names the event). They are delivered with OnMessage (a component) or
//   SendMessage (a scene object); a target that is gone is skipped.
// - Code listeners (std::function) added at run time. They are NOT copied with the event: a
//   lambda may hold raw pointers or `this` of the template, which a copy must never call.
//   Code that copies a template adds its listeners to the copy.
//
// Invoke allocates nothing. Listeners may add or remove listeners (also all of them) while the
// event runs: additions take part from the next Invoke, removals at once.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {

// The argument a bound listener receives.
enum class BoundArgument {
  None,     // no argument
  Dynamic,  // the event's own argument (a slider's new value), when it is an int, float or bool
  Fixed,    // the value stored with the binding (editor-set int, float, bool, text or scene object)
};

struct BoundListener {
  Ref<Object> target;  // a Component or a GameObject
  std::string method;
  BoundArgument mode = BoundArgument::None;
  // A scene object argument inside a copied tree is remapped to the copy's own object, like
  // the target; one that is gone is delivered as none.
  std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>> fixed;
};

namespace event_detail {
MessageArg ToMessageArg(const BoundListener& l);
template <class A>
MessageArg DynamicArg(const A& a) {
  if constexpr (std::is_same_v<A, int> || std::is_same_v<A, float> || std::is_same_v<A, bool>)
    return MessageArg{a};
  else
    return MessageArg{};
}
// Delivers the message; false when the target is gone.
bool Deliver(const BoundListener& l, const MessageArg& arg);
}  // namespace event_detail

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  // Copies the bound listeners only (see above).
  UiEvent(const UiEvent& o) : bound_(o.bound_) {}
  UiEvent& operator=(const UiEvent& o) {
    if (this != &o) bound_ = o.bound_;
    return *this;
  }

  // --- code listeners ---
  // Returns an id for RemoveListener (0 for an empty function).
  int AddListener(Listener listener) {
    if (!listener) return 0;
    Entry e{nextId_++, std::move(listener)};
    int id = e.id;
    if (depth_ > 0)
      added_.push_back(std::move(e));
    else
      entries_.push_back(std::move(e));
    return id;
  }
  void RemoveListener(int id) {
    if (id == 0) return;
    for (Entry& e : entries_)
      if (e.id == id) Drop(e);
    std::erase_if(added_, [id](const Entry& e) { return e.id == id; });
    Compact();
  }
  // Removes the code listeners; bound listeners stay, as in the editor.
  void RemoveAllListeners() {
    for (Entry& e : entries_) Drop(e);
    added_.clear();
    Compact();
  }

  // --- bound listeners ---
  void AddBoundListener(const Object& target, std::string method, BoundArgument mode = BoundArgument::None) {
    bound_.push_back(BoundListener{Ref<Object>(&target), std::move(method), mode, {}});
  }
  template <class V>
  void AddBoundListener(const Object& target, std::string method, V fixedValue) {
    BoundListener l{Ref<Object>(&target), std::move(method), BoundArgument::Fixed, {}};
    if constexpr (std::is_convertible_v<V, std::string> && !std::is_same_v<V, bool>)
      l.fixed = std::string(fixedValue);
    else
      l.fixed = fixedValue;
    bound_.push_back(std::move(l));
  }
  void RemoveBoundListeners() { bound_.clear(); }
  // Names the references of the bound listeners (targets and scene object arguments), for the
  // owner's VisitRefs.
  void VisitRefs(RefVisitor& visit) {
    for (BoundListener& l : bound_) {
      visit(l.target);
      if (auto* obj = std::get_if<Ref<GameObject>>(&l.fixed)) visit(*obj);
    }
  }
  const std::vector<BoundListener>& boundListeners() const { return bound_; }

  size_t listenerCount() const {
    size_t n = added_.size() + bound_.size();
    for (const Entry& e : entries_) n += e.id != 0;
    return n;
  }

  // Bound listeners first (the editor's bindings), then code listeners in the order added.
  void Invoke(Args... args) {
    ++depth_;
    for (size_t i = 0; i < bound_.size(); ++i) {
      const BoundListener& l = bound_[i];
      if (l.mode == BoundArgument::Dynamic) {
        if constexpr (sizeof...(Args) == 1)
          event_detail::Deliver(l, (event_detail::DynamicArg(args), ...));
        else
          event_detail::Deliver(l, MessageArg{});
      } else {
        event_detail::Deliver(l, event_detail::ToMessageArg(l));
      }
    }
    // Index loop: nothing is inserted into entries_ while depth_ > 0, so no reallocation.
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].id != 0) entries_[i].fn(args...);
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int id = 0;  // 0: removed while the event was running
    Listener fn;
  };
  void Drop(Entry& e) {
    e.id = 0;
    if (depth_ == 0) e.fn = nullptr;
  }
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    for (Entry& e : added_) entries_.push_back(std::move(e));
    added_.clear();
  }

  std::vector<BoundListener> bound_;
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // added while running
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
