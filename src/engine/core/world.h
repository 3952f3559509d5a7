#pragma once
// The World holds the scene (its object store), the clock, the systems and the scheduler, and runs
// the frame loop:
//   for each fixed step due: pending starts, FixedUpdate, systems' fixed step (physics and its
//   notifications); then systems' frame input (touch, user interface); pending starts; Update;
//   due routines, delayed calls and timed removals; LateUpdate; a pending scene load; drawing.
// Removals take effect at the end of the phase they were asked in.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/host.h"
#include "engine/core/object_store.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scenes.h"
#include "engine/core/scheduler.h"
#include "engine/core/settings.h"

namespace engine {

class CloneScope;

// A platform service plugged into the loop (physics, input, drawing, sound).
class System {
 public:
  virtual ~System() = default;
  // After every component's FixedUpdate, inside the fixed step.
  virtual void FixedStep(World&) {}
  // Once per frame after the fixed steps, before Update: input and interface events.
  virtual void FrameInput(World&) {}
  // After LateUpdate and the pending scene load: drawing, sound mixing.
  virtual void Render(World&) {}
  // Before a scene is replaced (every non-kept object is about to go).
  virtual void SceneUnloading(World&) {}
};

struct Screen {
  int width = 1280;
  int height = 720;
};

struct WorldOptions {
  uint64_t seed = 0x5eed;
  float fixedDeltaTime = 0.02f;
  std::string settingsPath;  // empty: in-memory store
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects ---
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // A template lives outside every scene and never runs; copies of it do.
  GameObject& CreateTemplate(std::string name);
  // Deep copy of `original` and its subtree; references into that subtree point into the copy.
  GameObject& Instantiate(const GameObject& original);
  GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);
  // Removal at the end of the current phase, or after `delay` seconds of game time.
  void Destroy(GameObject& obj, float delay = 0);
  void Destroy(Component& comp, float delay = 0);
  void DestroyImmediate(GameObject& obj);

  // Active objects, in creation order.
  GameObject* FindWithTag(std::string_view tag) const { return store_.FindWithTag(tag); }
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    store_.FindGameObjectsWithTag(tag, out);
  }
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // First active object with that name.
  GameObject* Find(std::string_view name) const { return store_.Find(name); }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : store_.objects())
      if (o && !o->destroyQueued_ && (includeInactive || o->activeInHierarchy())) o->GetComponents(out);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : store_.objects())
      if (o && !o->destroyQueued_ && (includeInactive || o->activeInHierarchy()))
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  size_t liveObjectCount() const { return store_.liveCount(); }
  template <class F>
  void ForEachObject(F&& f) const {
    for (auto& o : store_.objects())
      if (o) f(*o);
  }

  // Building several objects at once: lifecycle (Awake, OnEnable) runs when the outermost
  // scope ends, over the new objects in creation order, as a scene load does. Every new object
  // is in the scene and active before the first Awake runs, so Awake finds any of them.
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
    size_t firstRoot_ = 0;  // this scope's roots in the world's list of built roots
  };

  // --- resources: templates by path, built on first load and kept while they exist ---
  using ResourceBuilder = std::function<void(World&, GameObject& root)>;
  void RegisterResource(std::string path, ResourceBuilder builder);
  GameObject* LoadResource(std::string_view path);

  // --- time ---
  // The game clock: frame start time, or the fixed-step clock inside a fixed step.
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
  // Frame time; the fixed step length inside a fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float seconds);
  bool inFixedStep() const { return inFixedStep_; }
  // True while Step runs; a wait for the next frame started between frames resumes in the coming one.
  bool inFrame() const { return inFrame_; }
  long frameCount() const { return frameCount_; }
  long fixedStepCount() const { return fixedStepCount_; }

  // --- the loop ---
  void Step(float frameDelta);
  void RunFor(float seconds, float frameDelta = 1.0f / 60.0f);
  void RunFrames(int frames, float frameDelta = 1.0f / 60.0f);
  bool quitRequested() const { return quit_; }
  void Quit() { quit_ = true; }

  // --- services ---
  Random& random() { return random_; }
  Settings& settings() { return *settings_; }
  void SetSettings(std::unique_ptr<Settings> s) { settings_ = std::move(s); }
  SceneManager& scenes() { return scenes_; }
  Host& host() { return host_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    systemIndex_[std::type_index(typeid(S))] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class S>
  S* GetSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
  }

  // --- routines and delayed calls (components reach them through their own calls) ---
  Scheduler& scheduler() { return scheduler_; }
  void StartRoutine(Component& owner, Routine routine) { scheduler_.StartRoutine(owner, std::move(routine)); }
  void StopRoutines(Component& owner) { scheduler_.StopRoutines(owner); }
  void Invoke(Component& owner, std::string_view method, float delay, float repeatRate) {
    scheduler_.Invoke(owner, method, delay, repeatRate);
  }
  // Empty name: all of them.
  void CancelInvoke(Component& owner, std::string_view method) { scheduler_.CancelInvoke(owner, method); }
  bool IsInvoking(const Component& owner, std::string_view method) const {
    return scheduler_.IsInvoking(owner, method);
  }

  // Destroys every object that is not kept across loads (scene change).
  void ClearScene();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  GameObject& NewObject(std::string name);
  GameObject& CloneTree(const GameObject& src, Transform* parent, CloneScope& scope);
  // Called by Transform::SetParent: the object may have become active or inactive.
  void ParentChanged(GameObject& obj);

  // Activation. See the file comment of object_store.h for how hierarchy walks treat handlers
  // that reshape the tree; an object asked to go is never activated or enabled again.
  void Introduce(GameObject& root);
  void GoLive(size_t firstRoot);
  void MarkLive(GameObject& obj, bool parentActive);
  void AwakeTree(GameObject& obj, bool parentActive);
  void RefreshActive(GameObject& obj, bool parentActive);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);

  // Ticking.
  void AddTicks(Component& c);
  void RemoveTicks(Component& c);
  void QueueStart(Component& c);
  void RunPendingStarts();
  void RunTicks(int list, void (Component::*hook)());
  static void PrefetchAhead(const std::vector<Component*>& ticks, size_t i, size_t n);
  void CompactTicks(int list);
  void FixedStep();

  // Removal.
  void FlushDestroys();
  void DestroyNow(GameObject& obj);
  void RemoveTree(GameObject& obj);
  void CallOnDestroyTree(GameObject& obj);
  GameObject* FirstNotRemoving(GameObject& obj);
  void ReleaseTree(GameObject& obj);
  void DestroyComponentNow(Component& c);

  ObjectStore store_;
  int buildDepth_ = 0;
  std::vector<Ref<GameObject>> builtRoots_;

  std::vector<Component*> ticks_[3];
  bool ticksDirty_[3] = {false, false, false};
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> pendingDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  // Objects that a handler moved while their removal steps ran: the removal releases them too,
  // wherever they went. Shared by nested removals, each above the one it interrupted.
  std::vector<Ref<GameObject>> leftDuringRemoval_;
  Scheduler scheduler_{*this};

  std::map<std::string, ResourceBuilder, std::less<>> resourceBuilders_;
  std::map<std::string, Ref<GameObject>, std::less<>> resources_;

  double time_ = 0;
  double fixedTime_ = 0;
  float deltaTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  bool inFixedStep_ = false;
  bool inFrame_ = false;
  long frameCount_ = 0;
  long fixedStepCount_ = 0;
  bool quit_ = false;

  Random random_;
  std::unique_ptr<Settings> settings_;
  SceneManager scenes_;
  Host host_;
  Screen screen_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;
};

}  // namespace engine
