#pragma once
// Everything the world runs by the clock once per frame, after Update: timed routines, delayed
// calls by name and timed removals. Each routine and delayed call belongs to a component and
// ends with it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class GameObject;
class World;

class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait. Refused (with a log line) when the owner's
  // object is inactive or the owner is on its way out: a routine runs only on an active object.
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(Component& owner);

  void Invoke(Component& owner, std::string_view method, float delay, float repeatRate);
  void CancelInvoke(Component& owner, std::string_view method);  // empty: all of them
  bool IsInvoking(const Component& owner, std::string_view method) const;

  void DestroyLater(GameObject& obj, double time);
  void DestroyLater(Component& comp, double time);

  // The owner is going: its routines end and its delayed calls are dropped.
  void OwnerGone(Component& owner);
  // Once per frame, after Update: due routines, then due delayed calls, then due removals.
  void RunDue();
  // Ends every routine (the world is going).
  void Clear();

 private:
  struct RoutineEntry {
    Routine::Handle handle;
    Ref<Component> owner;
    Component* ownerRaw;
    bool stopRequested;  // stopped from inside its own body: destroyed once it suspends
    // Copied from the promise after every resume, so that the per-frame scan of waiting
    // routines reads this list only and never touches the coroutine frames.
    double wakeTime;
    long wakeFrame;
  };
  struct InvokeEntry {
    Ref<Component> owner;
    Component* ownerRaw;
    std::string method;
    double time;
    float repeat;  // <= 0: once
    bool cancelled;
  };
  struct TimedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double time;
  };

  void ResumeRoutine(size_t index);
  void EndRoutine(RoutineEntry& e);
  void RunRoutines();
  void RunInvokes();
  void RunTimedDestroys();

  World& world_;
  std::vector<RoutineEntry> routines_;
  std::vector<Routine::Handle> runningRoutines_;  // nested resumes, innermost last
  int routineLoopDepth_ = 0;
  std::vector<InvokeEntry> invokes_;
  std::vector<TimedDestroy> timedDestroys_;
};

}  // namespace engine
