#pragma once
// The world's objects: scene objects in creation order, templates beside them, and the index of
// active objects by tag. Also home of the one rule for walking a hierarchy while handlers run:
// walk a snapshot of the children and skip every child that has left it (ChildWalk below).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject;

class ObjectStore {
 public:
  using Slots = std::vector<std::unique_ptr<GameObject>>;

  ObjectStore();
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // Takes ownership, gives the object its creation serial and its slot.
  GameObject& Add(std::unique_ptr<GameObject> obj);
  // Frees the object's slot (and the object); the slot stays a hole until Compact.
  void Remove(GameObject& obj);
  // Closes the holes once enough of them have piled up.
  void Compact();

  // Creation order; released objects leave empty slots. Read again after anything that may
  // create objects: the lists can grow.
  const Slots& objects() const { return objects_; }
  const Slots& templates() const { return templates_; }
  size_t liveCount() const { return liveObjects_; }

  // Live objects with a tag other than the default are indexed in creation order.
  void IndexTag(GameObject& obj, bool add);
  GameObject* FindWithTag(std::string_view tag) const;
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  GameObject* Find(std::string_view name) const;

  // The children of one transform as they were when the walk began. Handlers run during the
  // walk may reparent, add or remove children: Next skips every child that is gone or no longer
  // under this parent, and stops when the parent itself is gone. Walks nest (a handler's own
  // walk stacks above this one) and share one scratch stack, so a walk allocates nothing once
  // the stack has grown to the deepest nesting seen.
  class ChildWalk {
   public:
    ChildWalk(ObjectStore& store, Transform& parent);
    ~ChildWalk();
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;
    GameObject* Next();

   private:
    std::vector<Ref<Transform>>& stack_;
    Ref<Transform> parent_;
    size_t begin_;
    size_t next_;
    size_t end_;
  };

 private:
  Slots objects_;
  Slots templates_;
  size_t liveObjects_ = 0;
  size_t holes_ = 0;
  uint64_t nextSerial_ = 1;

  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagIndex_;
  std::vector<Ref<Transform>> walkStack_;
};

}  // namespace engine
