#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clone_scope.h"
#include "engine/core/log.h"
#include "engine/core/profile.h"

namespace engine {
namespace {

constexpr int kFixedList = 0, kUpdateList = 1, kLateList = 2;
constexpr uint32_t kListHooks[3] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};

// The loop's phases (see profile.h); the systems time their own (physics: "physics step").
ProfilePhase gFixedStepPhase("fixed step");
ProfilePhase gTickPhases[3] = {ProfilePhase("fixed ticks"), ProfilePhase("frame ticks"), ProfilePhase("late ticks")};
ProfilePhase gStartsPhase("starts");
ProfilePhase gRemovalsPhase("removals");
ProfilePhase gRoutinesPhase("routines");

}  // namespace

World::World(WorldOptions options)
    : random_(options.seed), settings_(std::make_unique<Settings>(options.settingsPath)), scenes_(*this) {
  SetFixedDeltaTime(options.fixedDeltaTime);
}

World::~World() {
  // Objects go first, with their disable and removal steps, while the systems still exist.
  for (const ObjectStore::Slots* slots : {&store_.objects(), &store_.templates()})
    for (auto& o : *slots)
      if (o) o->keepAcrossLoads_ = false;
  ClearScene();
  scheduler_.Clear();
  systems_.clear();
}

// ---------------------------------------------------------------- objects

GameObject& World::NewObject(std::string name) { return store_.Add(std::make_unique<GameObject>(*this, std::move(name))); }

GameObject& World::CreateObject(std::string name, Transform* parent) {
  if (parent && parent->gameObject().isTemplate()) {
    GameObject& t = CreateTemplate(std::move(name));
    t.transform().SetParent(parent, false);
    return t;
  }
  GameObject& obj = NewObject(std::move(name));
  if (parent) {
    obj.transform_.parent_ = parent;
    parent->children_.push_back(&obj.transform_);
  }
  Introduce(obj);
  return obj;
}

GameObject& World::CreateTemplate(std::string name) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  obj->template_ = true;
  return store_.Add(std::move(obj));
}

World::BuildScope::BuildScope(World& w) : world_(w) {
  if (world_.buildDepth_++ == 0) firstRoot_ = world_.builtRoots_.size();
}

World::BuildScope::~BuildScope() {
  if (--world_.buildDepth_ > 0) return;
  world_.GoLive(firstRoot_);
}

GameObject& World::CloneTree(const GameObject& src, Transform* parent, CloneScope& scope) {
  bool asTemplate = parent && parent->gameObject().template_;
  GameObject& obj = asTemplate ? CreateTemplate(src.name_) : NewObject(src.name_);
  obj.tag_ = src.tag_;
  obj.layer_ = src.layer_;
  obj.activeSelf_ = src.activeSelf_;
  obj.transform_.localPosition_ = src.transform_.localPosition_;
  obj.transform_.localRotation_ = src.transform_.localRotation_;
  obj.transform_.localScale_ = src.transform_.localScale_;
  scope.Map(src, obj);
  scope.Map(src.transform_, obj.transform_);
  // Sized once: a copy grows no list step by step.
  obj.components_.reserve(src.components_.size());
  obj.transform_.children_.reserve(src.transform_.children_.size());
  // By index: a copy constructor may add to these lists (one that makes a copy itself).
  for (size_t i = 0; i < src.components_.size(); ++i) {
    const Component& c = *src.components_[i];
    if (c.destroyed_) continue;
    std::unique_ptr<Component> copy = scope.CopyComponent(c);
    copy->SetOwner(obj);
    obj.components_.push_back(std::move(copy));
  }
  for (size_t i = 0; i < src.transform_.children_.size(); ++i)
    CloneTree(src.transform_.children_[i]->gameObject(), &obj.transform_, scope);
  if (parent) {
    obj.transform_.parent_ = parent;
    parent->children_.push_back(&obj.transform_);
  }
  return obj;
}

GameObject& World::Instantiate(const GameObject& original) {
  return Instantiate(original, original.transform().position(), original.transform().rotation(), nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  // Open until the copy has gone live: what its first steps do belongs to no enclosing copy.
  CloneScope scope;
  GameObject* root = &CloneTree(original, nullptr, scope);
  scope.FixUpRefs();
  if (parent) {
    root->transform_.parent_ = parent;
    parent->children_.push_back(&root->transform_);
  }
  root->transform_.SetPositionAndRotation(position, rotation);
  Introduce(*root);
  return *root;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  if (worldPositionStays)
    return Instantiate(original, original.transform().position(), original.transform().rotation(), parent);
  CloneScope scope;
  GameObject* root = &CloneTree(original, parent, scope);
  scope.FixUpRefs();
  if (!root->template_) Introduce(*root);
  return *root;
}

// ---------------------------------------------------------------- activation

void World::Introduce(GameObject& root) {
  Transform* parent = root.transform_.parent();
  if (parent && !parent->gameObject().live_) return;  // goes live with its own root
  builtRoots_.push_back(Ref<GameObject>(root));
  if (buildDepth_ == 0) GoLive(builtRoots_.size() - 1);
}

// Two passes over the new trees: every object joins the scene with its active flag set, and only
// then do Awake and OnEnable run, in hierarchy order, so that each Awake can find all of them.
// Roots from `first` on are brought in and then forgotten; roots that handlers introduce
// meanwhile stack above and are handled (and forgotten) by their own call.
void World::GoLive(size_t first) {
  size_t end = builtRoots_.size();
  for (size_t i = first; i < end; ++i) {
    GameObject* root = builtRoots_[i].get();
    if (!root || root->template_ || root->live_) continue;
    Transform* p = root->transform_.parent();
    if (p && !p->gameObject().live_) continue;
    MarkLive(*root, p ? p->gameObject().activeInHierarchy_ : true);
  }
  for (size_t i = first; i < end; ++i) {
    GameObject* root = builtRoots_[i].get();
    if (!root || !root->live_) continue;
    Transform* p = root->transform_.parent();
    AwakeTree(*root, p ? p->gameObject().activeInHierarchy_ : true);
  }
  builtRoots_.resize(first);
}

void World::MarkLive(GameObject& obj, bool parentActive) {
  if (obj.live_) return;  // already in the scene, with its own state
  obj.live_ = true;
  store_.IndexTag(obj, true);
  obj.activeInHierarchy_ = !obj.destroyQueued_ && obj.activeSelf_ && parentActive;
  for (Transform* c : obj.transform_.children_) MarkLive(c->gameObject(), obj.activeInHierarchy_);
}

void World::AwakeTree(GameObject& obj, bool parentActive) {
  // Not marked active: an object that was in the scene before, or one a handler deactivated.
  if (!obj.activeInHierarchy_) return RefreshActive(obj, parentActive);
  Ref<GameObject> alive(obj);
  for (size_t i = 0; i < obj.components_.size() && obj.activeInHierarchy_; ++i) {
    Component& c = *obj.components_[i];
    if (!c.awoken_) EnableComponent(c);  // a handler may have activated it already
    if (!alive) return;
  }
  if (obj.transform_.children_.empty()) return;
  ObjectStore::ChildWalk walk(store_, obj.transform_);
  while (GameObject* child = walk.Next()) AwakeTree(*child, obj.activeInHierarchy_);
}

void World::ParentChanged(GameObject& obj) {
  if (obj.removing_) leftDuringRemoval_.emplace_back(obj);  // it goes all the same
  Transform* p = obj.transform_.parent();
  if (!obj.live_) {
    if (p && p->gameObject().live_ && !obj.template_) Introduce(obj);
    return;
  }
  RefreshActive(obj, p ? p->gameObject().activeInHierarchy_ : true);
}

void World::RefreshActive(GameObject& obj, bool parentActive) {
  // An object asked to go never comes back, whatever its handlers ask.
  bool active = obj.live_ && !obj.destroyQueued_ && obj.activeSelf_ && parentActive;
  if (active == obj.activeInHierarchy_) return;
  obj.activeInHierarchy_ = active;
  Ref<GameObject> alive(obj);
  // By index: handlers may add components.
  for (size_t i = 0; i < obj.components_.size() && obj.activeInHierarchy_ == active; ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    if (active) {
      EnableComponent(c);
    } else {
      if (c.routineCount_ > 0) scheduler_.StopRoutines(c);
      if (c.enabledNow_) DisableComponent(c);
    }
    if (!alive) return;
  }
  if (obj.activeInHierarchy_ != active) return;  // a handler flipped it back; that call did the rest
  if (obj.transform_.children_.empty()) return;
  ObjectStore::ChildWalk walk(store_, obj.transform_);
  while (GameObject* child = walk.Next()) RefreshActive(*child, obj.activeInHierarchy_);
}

void World::EnableComponent(Component& c) {
  if (c.destroyQueued_ || c.destroyed_) return;  // asked to go: never enabled again
  if (!c.awoken_) {
    Ref<Component> alive(c);
    c.awoken_ = true;
    c.CallAwake();
    if (!alive) return;
  }
  if (!c.enabled_ || c.destroyQueued_ || c.destroyed_ || !c.owner_->activeInHierarchy_ || c.enabledNow_) return;
  c.enabledNow_ = true;
  AddTicks(c);
  if (!c.started_) QueueStart(c);
  c.CallOnEnable();
}

void World::DisableComponent(Component& c) {
  RemoveTicks(c);
  if (!c.enabledNow_) return;
  c.enabledNow_ = false;
  c.CallOnDisable();
}

// ---------------------------------------------------------------- ticking

void World::AddTicks(Component& c) {
  for (int l = 0; l < 3; ++l) {
    if (!(c.hooks_ & kListHooks[l]) || c.tickSlot_[l] >= 0) continue;
    c.tickSlot_[l] = static_cast<int32_t>(ticks_[l].size());
    ticks_[l].push_back(&c);
  }
}

void World::RemoveTicks(Component& c) {
  for (int l = 0; l < 3; ++l) {
    if (c.tickSlot_[l] < 0) continue;
    ticks_[l][static_cast<size_t>(c.tickSlot_[l])] = nullptr;
    c.tickSlot_[l] = -1;
    ticksDirty_[l] = true;
  }
}

void World::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(Ref<Component>(c));
}

void World::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  ProfileScope timed(gStartsPhase);
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when enabled
    c->started_ = true;
    c->CallStart();
  }
  pendingStarts_.clear();
}

void World::RunTicks(int list, void (Component::*hook)()) {
  ProfileScope timed(gTickPhases[list]);
  auto& ticks = ticks_[list];
  size_t n = ticks.size();  // components enabled during the loop tick from the next one
  for (size_t i = 0; i < n; ++i) {
    PrefetchAhead(ticks, i, n);
    Component* c = ticks[i];
    if (c && c->started_) (c->*hook)();
  }
  CompactTicks(list);
}

// A tick reads the component and then its object's transform, both somewhere in memory: ask for
// the component a few ticks ahead, and for the transform of one that was asked for earlier, so
// that neither waits on memory when its turn comes.
void World::PrefetchAhead(const std::vector<Component*>& ticks, size_t i, size_t n) {
  constexpr size_t kAhead = 4;
  if (i + 2 * kAhead < n)
    if (const Component* far = ticks[i + 2 * kAhead]) __builtin_prefetch(far);
  if (i + kAhead < n)
    if (const Component* near = ticks[i + kAhead]) __builtin_prefetch(near->transform_);
}

void World::CompactTicks(int list) {
  if (!ticksDirty_[list]) return;
  auto& ticks = ticks_[list];
  size_t out = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (!ticks[i]) continue;
    ticks[i]->tickSlot_[list] = static_cast<int32_t>(out);
    ticks[out++] = ticks[i];
  }
  ticks.resize(out);
  ticksDirty_[list] = false;
}

// ---------------------------------------------------------------- removal

void World::Destroy(GameObject& obj, float delay) {
  if (delay > 0) {
    scheduler_.DestroyLater(obj, timeAsDouble() + delay);
    return;
  }
  if (obj.destroyQueued_) return;
  obj.destroyQueued_ = true;
  pendingDestroys_.push_back(Ref<GameObject>(obj));
}

void World::Destroy(Component& comp, float delay) {
  if (delay > 0) {
    scheduler_.DestroyLater(comp, timeAsDouble() + delay);
    return;
  }
  comp.destroyQueued_ = true;
  pendingComponentDestroys_.push_back(Ref<Component>(comp));
}

void World::DestroyImmediate(GameObject& obj) { DestroyNow(obj); }

void World::FlushDestroys() {
  if (pendingDestroys_.empty() && pendingComponentDestroys_.empty()) return;
  ProfileScope timed(gRemovalsPhase);
  for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i)
    if (Component* c = pendingComponentDestroys_[i].get()) DestroyComponentNow(*c);
  pendingComponentDestroys_.clear();
  for (size_t i = 0; i < pendingDestroys_.size(); ++i)
    if (GameObject* o = pendingDestroys_[i].get()) DestroyNow(*o);
  pendingDestroys_.clear();
  store_.Compact();
}

void World::DestroyNow(GameObject& obj) {
  if (obj.removing_) return;  // its removal is under way further up
  size_t first = leftDuringRemoval_.size();
  RemoveTree(obj);
  // A handler may have moved an object out of the removed tree after its removal step ran: it
  // is gone all the same. (One that stayed in the tree was released with it and reads empty.)
  for (size_t i = first; i < leftDuringRemoval_.size(); ++i) {
    Ref<GameObject> left = leftDuringRemoval_[i];
    if (GameObject* o = left.get()) RemoveTree(*o);
  }
  leftDuringRemoval_.resize(first);
}

void World::RemoveTree(GameObject& obj) {
  Ref<GameObject> alive(obj);
  obj.destroyQueued_ = true;
  obj.removing_ = true;
  if (obj.activeInHierarchy_) {
    // Disable steps first, over the whole subtree, as a deactivation would run them.
    obj.activeSelf_ = false;
    RefreshActive(obj, false);
    if (!alive) return;
  }
  CallOnDestroyTree(obj);
  if (!alive) return;
  // Objects a removal step put into the tree after its walk passed them go with it, with theirs.
  while (GameObject* late = FirstNotRemoving(obj)) {
    CallOnDestroyTree(*late);
    if (!alive) return;
  }
  if (Transform* p = obj.transform_.parent()) {
    std::erase(p->children_, &obj.transform_);
    obj.transform_.parent_ = nullptr;
  }
  ReleaseTree(obj);
}

GameObject* World::FirstNotRemoving(GameObject& obj) {
  if (!obj.removing_) return &obj;
  for (Transform* c : obj.transform_.children_)
    if (GameObject* g = FirstNotRemoving(c->gameObject())) return g;
  return nullptr;
}

void World::CallOnDestroyTree(GameObject& obj) {
  Ref<GameObject> alive(obj);
  obj.destroyQueued_ = true;
  obj.removing_ = true;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    c.destroyQueued_ = true;
    c.destroyed_ = true;
    RemoveTicks(c);
    scheduler_.OwnerGone(c);
    if (c.awoken_) c.CallOnDestroy();
    if (!alive) return;
  }
  if (obj.transform_.children_.empty()) return;
  ObjectStore::ChildWalk walk(store_, obj.transform_);
  while (GameObject* child = walk.Next()) CallOnDestroyTree(*child);
}

void World::ReleaseTree(GameObject& obj) {
  // Children first; each object's storage slot becomes a hole.
  while (!obj.transform_.children_.empty()) {
    Transform* child = obj.transform_.children_.back();
    obj.transform_.children_.pop_back();
    child->parent_ = nullptr;
    ReleaseTree(child->gameObject());
  }
  // Whatever the handlers did, no component stays listed once its memory goes.
  for (auto& c : obj.components_) {
    RemoveTicks(*c);
    if (!c->destroyed_) {
      c->destroyed_ = true;
      scheduler_.OwnerGone(*c);
    }
  }
  if (obj.live_) store_.IndexTag(obj, false);
  obj.live_ = false;
  store_.Remove(obj);
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  c.destroyQueued_ = true;  // no handler below may enable it again
  Ref<Component> alive(c);
  GameObject& obj = *c.owner_;
  if (c.enabledNow_) DisableComponent(c);
  if (!alive || c.destroyed_) return;
  c.destroyed_ = true;
  scheduler_.OwnerGone(c);
  if (c.awoken_) c.CallOnDestroy();
  if (!alive) return;
  RemoveTicks(c);
  auto it = std::find_if(obj.components_.begin(), obj.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != obj.components_.end()) obj.components_.erase(it);
}

void World::ClearScene() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloading(*this);
  // By index and read again each time: removal steps may create objects.
  for (const ObjectStore::Slots* slots : {&store_.objects(), &store_.templates()})
    for (size_t i = 0; i < slots->size(); ++i) {
      GameObject* o = (*slots)[i].get();
      if (o && !o->transform_.parent() && !o->keepAcrossLoads_) DestroyNow(*o);
    }
  // Removals the removal steps asked for (of kept objects too) happen now, not never.
  FlushDestroys();
  store_.Compact();
}

// ---------------------------------------------------------------- search

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  store_.FindGameObjectsWithTag(tag, out);
  return out;
}

// ---------------------------------------------------------------- resources

void World::RegisterResource(std::string path, ResourceBuilder builder) {
  resourceBuilders_[std::move(path)] = std::move(builder);
}

GameObject* World::LoadResource(std::string_view path) {
  auto cached = resources_.find(path);
  if (cached != resources_.end())
    if (GameObject* root = cached->second.get()) return root;  // otherwise it was removed: build it again
  auto b = resourceBuilders_.find(path);
  if (b == resourceBuilders_.end()) {
    Log::Warning("resources: nothing at '", path, "'");
    return nullptr;
  }
  ResourceBuilder build = b->second;  // the builder may register resources
  std::string_view leaf = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  GameObject& root = CreateTemplate(std::string(leaf));
  root.keepAcrossLoads_ = true;
  build(*this, root);
  resources_.insert_or_assign(std::string(path), Ref<GameObject>(root));
  return &root;
}

// ---------------------------------------------------------------- the loop

void World::SetFixedDeltaTime(float seconds) {
  // Written so that NaN fails too: a NaN step is never due, and no fixed step would run again.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Warning("world: fixed step of ", seconds, " s refused; it stays ", fixedDeltaTime_, " s");
    return;
  }
  fixedDeltaTime_ = seconds;
}

void World::FixedStep() {
  ProfileScope timed(gFixedStepPhase);
  inFixedStep_ = true;
  ++fixedStepCount_;
  RunPendingStarts();
  FlushDestroys();
  RunTicks(kFixedList, &Component::CallFixedUpdate);
  FlushDestroys();
  // By index: a system may be added while the loop runs (the first body of a scene loaded now).
  for (size_t i = 0; i < systems_.size(); ++i) {
    systems_[i]->FixedStep(*this);
    FlushDestroys();
  }
  inFixedStep_ = false;
}

void World::Step(float frameDelta) {
  inFrame_ = true;
  deltaTime_ = frameDelta;
  time_ += frameDelta;
  host_.Deliver();
  FlushDestroys();
  while (fixedTime_ + fixedDeltaTime_ <= time_ + 1e-7) {
    fixedTime_ += fixedDeltaTime_;
    FixedStep();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameInput(*this);
  FlushDestroys();
  RunPendingStarts();
  FlushDestroys();
  RunTicks(kUpdateList, &Component::CallUpdate);
  FlushDestroys();
  {
    ProfileScope timed(gRoutinesPhase);
    scheduler_.RunDue();
  }
  FlushDestroys();
  RunTicks(kLateList, &Component::CallLateUpdate);
  FlushDestroys();
  scenes_.ProcessPendingLoad();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render(*this);
  ++frameCount_;
  inFrame_ = false;
}

void World::RunFor(float seconds, float frameDelta) {
  int frames = static_cast<int>(seconds / frameDelta + 0.5f);
  RunFrames(frames, frameDelta);
}

void World::RunFrames(int frames, float frameDelta) {
  for (int i = 0; i < frames && !quit_; ++i) Step(frameDelta);
}

}  // namespace engine
