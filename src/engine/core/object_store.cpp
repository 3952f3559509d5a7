#include "engine/core/object_store.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {
namespace {
// Most objects keep the default tag and nobody searches for it; leaving them out of the index
// spares every copy and removal an ordered insert and erase. A search for it scans instead.
constexpr std::string_view kDefaultTag = "Untagged";
}  // namespace

ObjectStore::ObjectStore() = default;
ObjectStore::~ObjectStore() = default;

GameObject& ObjectStore::Add(std::unique_ptr<GameObject> obj) {
  GameObject& ref = *obj;
  Slots& slots = ref.template_ ? templates_ : objects_;
  ref.serial_ = nextSerial_++;
  ref.storeIndex_ = slots.size();
  slots.push_back(std::move(obj));
  if (!ref.template_) ++liveObjects_;
  return ref;
}

void ObjectStore::Remove(GameObject& obj) {
  Slots& slots = obj.template_ ? templates_ : objects_;
  if (!obj.template_) --liveObjects_;
  ++holes_;
  slots[obj.storeIndex_].reset();
}

void ObjectStore::Compact() {
  // Only once a quarter of the slots are holes (and at least 64): a busy scene that creates and
  // removes effects every frame would otherwise walk and move every object every few frames.
  if (holes_ < 64 || holes_ * 4 < objects_.size() + templates_.size()) return;
  for (Slots* slots : {&objects_, &templates_}) {
    size_t out = 0;
    for (size_t i = 0; i < slots->size(); ++i) {
      if (!(*slots)[i]) continue;
      (*slots)[i]->storeIndex_ = out;
      (*slots)[out++] = std::move((*slots)[i]);
    }
    slots->resize(out);
  }
  holes_ = 0;
}

void ObjectStore::IndexTag(GameObject& obj, bool add) {
  if (obj.tag() == kDefaultTag) return;
  auto& list = tagIndex_[obj.tag()];
  auto pos = std::lower_bound(list.begin(), list.end(), obj.serial_,
                              [](GameObject* o, uint64_t serial) { return o->serial_ < serial; });
  if (add) {
    if (pos == list.end() || *pos != &obj) list.insert(pos, &obj);
  } else if (pos != list.end() && *pos == &obj) {
    list.erase(pos);
  }
}

GameObject* ObjectStore::FindWithTag(std::string_view tag) const {
  if (tag == kDefaultTag) {
    for (auto& o : objects_)
      if (o && o->activeInHierarchy() && o->tag() == kDefaultTag) return o.get();
    return nullptr;
  }
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) return o;
  return nullptr;
}

void ObjectStore::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  if (tag == kDefaultTag) {
    for (auto& o : objects_)
      if (o && o->activeInHierarchy() && o->tag() == kDefaultTag) out.push_back(o.get());
    return;
  }
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) out.push_back(o);
}

GameObject* ObjectStore::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------- hierarchy walks

ObjectStore::ChildWalk::ChildWalk(ObjectStore& store, Transform& parent)
    : stack_(store.walkStack_), parent_(parent), begin_(stack_.size()), next_(begin_) {
  for (Transform* child : parent.children()) stack_.emplace_back(child);
  end_ = stack_.size();
}

ObjectStore::ChildWalk::~ChildWalk() { stack_.resize(begin_); }

GameObject* ObjectStore::ChildWalk::Next() {
  if (next_ == end_) return nullptr;  // most objects have no children: no lookup at all
  Transform* parent = parent_.get();
  if (!parent) return nullptr;
  while (next_ < end_) {
    Transform* child = stack_[next_++].get();
    if (child && child->parent() == parent) return &child->gameObject();
  }
  return nullptr;
}

}  // namespace engine
