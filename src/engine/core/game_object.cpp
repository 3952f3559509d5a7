/*
 * Carries out the changes of state of objects and their components, and hands the work that
 * follows from them to the World. Flags change here first, then the world is told, so its steps
 * see the new state. Components reach the world through pointers that Attach sets, so routines and
 * timed calls need an attached component.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // Unindexed while tag_ still holds the old tag, indexed again once it holds the new one.
  if (live_) world_->store_.IndexTag(*this, false);
  tag_ = std::move(tag);
  if (live_) world_->store_.IndexTag(*this, true);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (active) ++activations_;
  Transform* p = transform_.parent();
  // A root has no parent to hold it back, so it counts as under an active one.
  world_->RefreshActive(*this, p ? p->gameObject().activeInHierarchy_ : true);
}

// The mark goes on the root, so calling this on a child leaves the child's own flag unchanged.
void GameObject::DontDestroyOnLoad() { transform_.root().gameObject().keepAcrossLoads_ = true; }

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Must precede enabling, which may use the owner, transform or world.
  c.SetOwner(*this);
  components_.push_back(std::move(component));
  if (activeInHierarchy_) world_->EnableComponent(c);
}

bool GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
  bool handled = false;
  // A handler may destroy this object; the loop tests this before touching components_ again.
  Ref<GameObject> alive(*this);
  // By index: a handler may add components to this object.
  for (size_t i = 0; alive && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_ && c->OnMessage(name, arg)) handled = true;
  }
  return handled;
}

void Component::SetOwner(GameObject& owner) {
  owner_ = &owner;
  transform_ = &owner.transform();
  world_ = &owner.world();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on || (on && destroyQueued_)) return;  // a component asked to go stays off
  enabled_ = on;
  // Before waking, only the flag is recorded.
  if (!owner_ || !awoken_) return;
  if (!on)
    world().DisableComponent(*this);
  else if (owner_->activeInHierarchy())
    world().EnableComponent(*this);
}

void Component::StartRoutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { world().StopRoutines(*this); }

void Component::Invoke(std::string_view method, float delay) { world().Invoke(*this, method, delay, 0); }

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  world().Invoke(*this, method, delay, rate);
}

void Component::CancelInvoke(std::string_view method) { world().CancelInvoke(*this, method); }

void Component::CancelInvoke() { world().CancelInvoke(*this, {}); }

bool Component::IsInvoking(std::string_view method) const { return world().IsInvoking(*this, method); }

}  // namespace engine
