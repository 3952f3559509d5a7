#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// The argument of a message sent by name ("mouseUp" carries the sender's object).
using MessageArg = std::variant<std::monostate, int, float, bool, std::string_view, GameObject*>;

// Which per-step hooks a component has; the world only ticks components that have them.
enum HookBits : uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  // Hears physics contacts: T declares the member type ReceivesContacts (the physics layer's
  // receiver interface does), so delivery skips every other component without a cast.
  kHookContacts = 1u << 3,
};

// Base of everything attached to a scene object. Derive game and engine components from
// Behaviour<T> below, which wires the hooks T declares.
class Component : public Object {
 public:
  Component() = default;
  // A copy takes the field values and the enabled flag, none of the lifecycle state.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  // Kept beside the owner: behaviours reach for these on every step.
  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  uint32_t hooks() const { return hooks_; }

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component; it runs at once up to its first wait.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Delayed calls by name; the name is delivered to OnMessage when due.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Lifecycle, called by the world. Behaviour<T> forwards them to T's own functions.
  virtual void CallAwake() {}
  virtual void CallOnEnable() {}
  virtual void CallStart() {}
  virtual void CallFixedUpdate() {}
  virtual void CallUpdate() {}
  virtual void CallLateUpdate() {}
  virtual void CallOnDisable() {}
  virtual void CallOnDestroy() {}
  // A named message or delayed call; returns whether this component handles the name.
  virtual bool OnMessage(std::string_view name, const MessageArg& arg) {
    (void)name;
    (void)arg;
    return false;
  }
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Names every Ref this component holds (see RefVisitor); called on a fresh copy. A component
  // that holds references overrides it: `void VisitRefs(engine::RefVisitor& visit) override`.
  virtual void VisitRefs(RefVisitor& visit) { (void)visit; }

 protected:
  uint32_t hooks_ = 0;

 private:
  friend class World;
  friend class GameObject;
  friend class Scheduler;
  void SetOwner(GameObject& owner);

  GameObject* owner_ = nullptr;
  Transform* transform_ = nullptr;
  World* world_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;  // asked to go: never enabled again
  bool destroyed_ = false;
  bool enabledNow_ = false;  // OnEnable ran and OnDisable not yet
  uint32_t routineCount_ = 0;  // routines owned, so that most deactivations skip the routine scan
  int32_t tickSlot_[3] = {-1, -1, -1};
};

// CRTP base: declare any of Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable,
// OnDestroy in T and the world calls it at the right moment. T must be copyable: its copy is
// what making a copy of a template produces.
template <class T>
class Behaviour : public Component {
 public:
  Behaviour() {
    if constexpr (requires(T& t) { t.FixedUpdate(); }) hooks_ |= kHookFixedUpdate;
    if constexpr (requires(T& t) { t.Update(); }) hooks_ |= kHookUpdate;
    if constexpr (requires(T& t) { t.LateUpdate(); }) hooks_ |= kHookLateUpdate;
    if constexpr (requires { typename T::ReceivesContacts; }) hooks_ |= kHookContacts;
  }
  Behaviour(const Behaviour& o) : Component(o) { hooks_ = o.hooks_; }

  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
  void CallAwake() override {
    if constexpr (requires(T& t) { t.Awake(); }) self().Awake();
  }
  void CallOnEnable() override {
    if constexpr (requires(T& t) { t.OnEnable(); }) self().OnEnable();
  }
  void CallStart() override {
    if constexpr (requires(T& t) { t.Start(); }) self().Start();
  }
  void CallFixedUpdate() override {
    if constexpr (requires(T& t) { t.FixedUpdate(); }) self().FixedUpdate();
  }
  void CallUpdate() override {
    if constexpr (requires(T& t) { t.Update(); }) self().Update();
  }
  void CallLateUpdate() override {
    if constexpr (requires(T& t) { t.LateUpdate(); }) self().LateUpdate();
  }
  void CallOnDisable() override {
    if constexpr (requires(T& t) { t.OnDisable(); }) self().OnDisable();
  }
  void CallOnDestroy() override {
    if constexpr (requires(T& t) { t.OnDestroy(); }) self().OnDestroy();
  }

 private:
  T& self() { return static_cast<T&>(*this); }
};

}  // namespace engine
