#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/clone_scope.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFixedList = 0, kUpdateList = 1, kLateList = 2;
constexpr uint32_t kListHooks[3] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};

}  // namespace

World::World(WorldOptions options)
    : fixedDeltaTime_(options.fixedDeltaTime),
      random_(options.seed),
      settings_(std::make_unique<Settings>(options.settingsPath)),
      scenes_(*this) {}

World::~World() {
  // Objects go first, with their disable and removal steps, while the systems still exist.
  for (auto& o : objects_)
    if (o) o->keepAcrossLoads_ = false;
  for (auto& t : templates_)
    if (t) t->keepAcrossLoads_ = false;
  ClearScene();
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  routines_.clear();
  systems_.clear();
}

// ---------------------------------------------------------------- objects

GameObject& World::NewObject(std::string name) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  ref.serial_ = nextSerial_++;
  ref.storeIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  ++liveObjects_;
  return ref;
}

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
  GameObject& ref = *obj;
  ref.template_ = true;
  ref.serial_ = nextSerial_++;
  ref.storeIndex_ = templates_.size();
  templates_.push_back(std::move(obj));
  return ref;
}

void World::Introduce(GameObject& root) {
  Transform* parent = root.transform_.parent();
  if (parent && !parent->gameObject().live_) return;  // goes live with its own root
  if (buildDepth_ > 0) {
    builtRoots_.push_back(Ref<GameObject>(root));
    return;
  }
  GoLive(root);
}

void World::SetLiveTree(GameObject& obj, bool live) {
  if (obj.live_ == live) return;
  obj.live_ = live;
  IndexTag(obj, live);
  for (Transform* c : obj.transform_.children_) SetLiveTree(c->gameObject(), live);
}

void World::GoLive(GameObject& root) {
  if (root.template_ || root.live_) return;
  SetLiveTree(root, true);
  Transform* p = root.transform_.parent();
  RefreshActive(root, p ? p->gameObject().activeInHierarchy_ : true);
}

World::BuildScope::BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
  if (--world_.buildDepth_ > 0) return;
  for (size_t i = 0; i < world_.builtRoots_.size(); ++i)
    if (GameObject* root = world_.builtRoots_[i].get()) world_.Introduce(*root);
  world_.builtRoots_.clear();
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
  // By index: a copy constructor may add to these lists (one that makes a copy itself).
  for (size_t i = 0; i < src.components_.size(); ++i) {
    const Component& c = *src.components_[i];
    if (c.destroyed_) continue;
    std::unique_ptr<Component> copy = scope.CopyComponent(c);
    copy->SetOwner(obj);
    obj.components_.push_back(std::move(copy));
  }
  if (parent) {
    obj.transform_.parent_ = parent;
    parent->children_.push_back(&obj.transform_);
  }
  for (size_t i = 0; i < src.transform_.children_.size(); ++i)
    CloneTree(src.transform_.children_[i]->gameObject(), &obj.transform_, scope);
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

void World::ParentChanged(GameObject& obj) {
  if (!obj.live_) {
    Transform* p = obj.transform_.parent();
    if (p && p->gameObject().live_ && !obj.template_) GoLive(obj);
    return;
  }
  Transform* p = obj.transform_.parent();
  RefreshActive(obj, p ? p->gameObject().activeInHierarchy_ : true);
}

void World::RefreshActive(GameObject& obj, bool parentActive) {
  bool active = obj.live_ && obj.activeSelf_ && parentActive;
  if (active == obj.activeInHierarchy_) return;
  obj.activeInHierarchy_ = active;
  // By index: handlers may add components or children.
  for (size_t i = 0; i < obj.components_.size() && obj.activeInHierarchy_ == active; ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    if (active) {
      EnableComponent(c);
    } else {
      if (c.awoken_ && c.enabled_) DisableComponent(c);
      if (c.routineCount_ > 0) StopRoutines(c);
    }
  }
  if (obj.activeInHierarchy_ != active) return;  // a handler flipped it back; that call did the rest
  auto& children = obj.transform_.children_;
  for (size_t i = 0; i < children.size(); ++i) RefreshActive(children[i]->gameObject(), obj.activeInHierarchy_);
}

void World::EnableComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.CallAwake();
  }
  if (!c.enabled_ || c.destroyed_ || !c.owner_->activeInHierarchy_) return;
  AddTicks(c);
  if (!c.started_) QueueStart(c);
  c.CallOnEnable();
}

void World::DisableComponent(Component& c) {
  RemoveTicks(c);
  c.CallOnDisable();
}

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
  auto& ticks = ticks_[list];
  size_t n = ticks.size();  // components enabled during the loop tick from the next one
  for (size_t i = 0; i < n; ++i) {
    Component* c = ticks[i];
    if (c && c->started_) (c->*hook)();
  }
  CompactTicks(list);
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
    timedDestroys_.push_back({Ref<GameObject>(obj), {}, timeAsDouble() + delay});
    return;
  }
  if (obj.destroyQueued_) return;
  obj.destroyQueued_ = true;
  pendingDestroys_.push_back(Ref<GameObject>(obj));
}

void World::Destroy(Component& comp, float delay) {
  if (delay > 0) {
    timedDestroys_.push_back({{}, Ref<Component>(comp), timeAsDouble() + delay});
    return;
  }
  pendingComponentDestroys_.push_back(Ref<Component>(comp));
}

void World::DestroyImmediate(GameObject& obj) { DestroyNow(obj); }

void World::FlushDestroys() {
  if (pendingDestroys_.empty() && pendingComponentDestroys_.empty()) return;
  for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i)
    if (Component* c = pendingComponentDestroys_[i].get()) DestroyComponentNow(*c);
  pendingComponentDestroys_.clear();
  for (size_t i = 0; i < pendingDestroys_.size(); ++i)
    if (GameObject* o = pendingDestroys_[i].get()) DestroyNow(*o);
  pendingDestroys_.clear();
  CompactObjects();
}

void World::CallOnDestroyTree(GameObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    c.destroyed_ = true;
    if (c.routineCount_ > 0) StopRoutines(c);
    CancelInvoke(c, {});
    if (c.awoken_) c.CallOnDestroy();
  }
  for (size_t i = 0; i < obj.transform_.children_.size(); ++i)
    CallOnDestroyTree(obj.transform_.children_[i]->gameObject());
}

void World::ReleaseTree(GameObject& obj) {
  // Children first; each object's storage slot becomes a hole.
  while (!obj.transform_.children_.empty()) {
    Transform* child = obj.transform_.children_.back();
    obj.transform_.children_.pop_back();
    child->parent_ = nullptr;
    ReleaseTree(child->gameObject());
  }
  if (obj.live_) IndexTag(obj, false);
  obj.live_ = false;
  auto& store = obj.template_ ? templates_ : objects_;
  size_t index = obj.storeIndex_;
  if (!obj.template_) --liveObjects_;
  ++objectHoles_;
  store[index].reset();
}

void World::DestroyNow(GameObject& obj) {
  obj.destroyQueued_ = true;
  if (obj.activeInHierarchy_) {
    // Disable steps first, over the whole subtree, as a deactivation would run them.
    obj.activeSelf_ = false;
    RefreshActive(obj, false);
  }
  CallOnDestroyTree(obj);
  if (Transform* p = obj.transform_.parent()) {
    std::erase(p->children_, &obj.transform_);
    obj.transform_.parent_ = nullptr;
  }
  ReleaseTree(obj);
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  GameObject& obj = *c.owner_;
  if (c.awoken_ && c.enabled_ && obj.activeInHierarchy_) DisableComponent(c);
  c.destroyed_ = true;
  if (c.routineCount_ > 0) StopRoutines(c);
  CancelInvoke(c, {});
  if (c.awoken_) c.CallOnDestroy();
  auto it = std::find_if(obj.components_.begin(), obj.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != obj.components_.end()) obj.components_.erase(it);
}

void World::CompactObjects() {
  // Only once a quarter of the slots are holes (and at least 64): a busy scene that creates and
  // removes effects every frame would otherwise walk and move every object every few frames.
  if (objectHoles_ < 64 || objectHoles_ * 4 < objects_.size() + templates_.size()) return;
  for (auto* store : {&objects_, &templates_}) {
    size_t out = 0;
    for (size_t i = 0; i < store->size(); ++i) {
      if (!(*store)[i]) continue;
      (*store)[i]->storeIndex_ = out;
      (*store)[out++] = std::move((*store)[i]);
    }
    store->resize(out);
  }
  objectHoles_ = 0;
}

void World::ClearScene() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloading(*this);
  for (auto* store : {&objects_, &templates_})
    for (size_t i = 0; i < store->size(); ++i) {
      GameObject* o = (*store)[i].get();
      if (o && !o->transform_.parent() && !o->keepAcrossLoads_) DestroyNow(*o);
    }
  pendingDestroys_.clear();
  FlushDestroys();
  CompactObjects();
}

// ---------------------------------------------------------------- search

namespace {
// Most objects keep the default tag and nobody searches for it; leaving them out of the index
// spares every copy and removal an ordered insert and erase. A search for it scans instead.
constexpr std::string_view kDefaultTag = "Untagged";
}  // namespace

void World::IndexTag(GameObject& obj, bool add) {
  if (obj.tag_ == kDefaultTag) return;
  auto& list = tagIndex_[obj.tag_];
  auto pos = std::lower_bound(list.begin(), list.end(), obj.serial_,
                              [](GameObject* o, uint64_t serial) { return o->serial_ < serial; });
  if (add) {
    if (pos == list.end() || *pos != &obj) list.insert(pos, &obj);
  } else if (pos != list.end() && *pos == &obj) {
    list.erase(pos);
  }
}

GameObject* World::FindWithTag(std::string_view tag) const {
  if (tag == kDefaultTag) {
    for (auto& o : objects_)
      if (o && o->activeInHierarchy_ && o->tag_ == kDefaultTag) return o.get();
    return nullptr;
  }
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy_) return o;
  return nullptr;
}

void World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  if (tag == kDefaultTag) {
    for (auto& o : objects_)
      if (o && o->activeInHierarchy_ && o->tag_ == kDefaultTag) out.push_back(o.get());
    return;
  }
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy_) out.push_back(o);
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

GameObject* World::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------- resources

void World::RegisterResource(std::string path, ResourceBuilder builder) {
  resourceBuilders_[std::move(path)] = std::move(builder);
}

GameObject* World::LoadResource(std::string_view path) {
  if (auto it = resources_.find(path); it != resources_.end()) return it->second;
  auto b = resourceBuilders_.find(path);
  if (b == resourceBuilders_.end()) {
    Log::Warning("resources: nothing at '", path, "'");
    return nullptr;
  }
  std::string_view leaf = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  GameObject& root = CreateTemplate(std::string(leaf));
  root.keepAcrossLoads_ = true;
  b->second(*this, root);
  resources_.emplace(std::string(path), &root);
  return &root;
}

// ---------------------------------------------------------------- routines and delayed calls

void World::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().world = this;
  ++owner.routineCount_;
  routines_.push_back({h, Ref<Component>(owner), &owner, false, 0, -1});
  ResumeRoutine(routines_.size() - 1);
}

void World::ResumeRoutine(size_t index) {
  Routine::Handle h = routines_[index].handle;
  runningRoutines_.push_back(h);
  h.resume();
  runningRoutines_.pop_back();
  RoutineEntry& e = routines_[index];  // the vector may have grown meanwhile
  if (h.done() || e.stopRequested) {
    EndRoutine(e);
    return;
  }
  e.wakeTime = h.promise().wakeTime;
  e.wakeFrame = h.promise().wakeFrame;
}

void World::EndRoutine(RoutineEntry& e) {
  if (!e.handle) return;
  e.handle.destroy();
  e.handle = {};
  if (Component* c = e.owner.get()) --c->routineCount_;
}

void World::StopRoutines(Component& owner) {
  for (auto& e : routines_) {
    if (!e.handle || e.ownerRaw != &owner) continue;
    bool running = std::find(runningRoutines_.begin(), runningRoutines_.end(), e.handle) != runningRoutines_.end();
    if (running)
      e.stopRequested = true;
    else
      EndRoutine(e);
  }
}

void World::RunRoutines() {
  ++routineLoopDepth_;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.handle) continue;
    bool due = e.wakeFrame >= 0 ? frameCount_ >= e.wakeFrame : time_ >= e.wakeTime - 1e-9;
    if (!due) continue;
    if (!e.owner.get()) {  // its owner went without stopping it (it normally does)
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    ResumeRoutine(i);
  }
  --routineLoopDepth_;
  if (routineLoopDepth_ == 0)
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void World::Invoke(Component& owner, std::string_view method, float delay, float repeatRate) {
  invokes_.push_back({Ref<Component>(owner), &owner, std::string(method), timeAsDouble() + delay, repeatRate, false});
}

void World::CancelInvoke(Component& owner, std::string_view method) {
  for (auto& e : invokes_)
    if (e.ownerRaw == &owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool World::IsInvoking(const Component& owner, std::string_view method) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.ownerRaw == &owner && (method.empty() || e.method == method) && e.owner.get()) return true;
  return false;
}

void World::RunInvokes() {
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || time_ < invokes_[i].time - 1e-9) continue;
    Component* owner = invokes_[i].owner.get();
    if (!owner) {
      invokes_[i].cancelled = true;
      continue;
    }
    std::string method = invokes_[i].method;  // the list may grow while the call runs
    if (invokes_[i].repeat > 0)
      invokes_[i].time += invokes_[i].repeat;
    else
      invokes_[i].cancelled = true;
    if (!owner->OnMessage(method, {}))
      Log::Warning("'", owner->gameObject().name(), "' has no method '", method, "' to invoke");
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::RunTimedDestroys() {
  size_t n = timedDestroys_.size();
  for (size_t i = 0; i < n; ++i) {
    TimedDestroy& d = timedDestroys_[i];
    if (time_ < d.time - 1e-9) continue;
    if (GameObject* o = d.object.get()) Destroy(*o);
    if (Component* c = d.component.get()) Destroy(*c);
    d.object.Reset();
    d.component.Reset();
    d.time = -1;
  }
  std::erase_if(timedDestroys_, [](const TimedDestroy& d) { return d.time < 0; });
}

// ---------------------------------------------------------------- the loop

void World::SetFixedDeltaTime(float seconds) {
  if (seconds <= 0) {
    Log::Warning("world: fixed step of ", seconds, " s ignored");
    return;
  }
  fixedDeltaTime_ = seconds;
}

void World::FixedStep() {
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
  RunRoutines();
  RunInvokes();
  RunTimedDestroys();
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
