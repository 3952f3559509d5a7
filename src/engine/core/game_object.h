#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/transform.h"

namespace engine {

class World;

// A scene object: name, tag, layer, active flag, one transform, an ordered list of components.
// Owned by its World; refer to it from elsewhere with Ref<GameObject>.
class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // Increases each time the object's own active flag is switched on: tells one stretch of
  // activity from the next (a pooled projectile's flights).
  uint32_t activationCount() const { return activations_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs the enable or disable steps of the whole subtree at once.
  void SetActive(bool active);

  // True for templates (prefabs, resources): they live outside every scene and never run.
  bool isTemplate() const { return template_; }
  // Kept when another scene is loaded.
  void DontDestroyOnLoad();
  bool keptAcrossLoads() const { return keepAcrossLoads_; }
  uint64_t creationSerial() const { return serial_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  // Depth first, this object first, in child order; inactive objects only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return;
    GetComponents(out);
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  std::span<const std::unique_ptr<Component>> components() const { return {components_.data(), components_.size()}; }

  // Every component with a handler of that name runs it; no handler is no error.
  // Returns whether any component handled it.
  bool SendMessage(std::string_view name, const MessageArg& arg = {});

 private:
  friend class World;
  friend class ObjectStore;
  void Attach(std::unique_ptr<Component> component);

  World* world_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  uint32_t activations_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;  // part of a running scene (not a template, not still being built)
  bool template_ = false;
  bool keepAcrossLoads_ = false;
  bool destroyQueued_ = false;  // asked to go, or going with its parent: never active again
  bool removing_ = false;       // its removal steps are running
  uint64_t serial_ = 0;
  size_t storeIndex_ = 0;  // position in the world's object list
  // From the object pool, beside the objects themselves.
  std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
