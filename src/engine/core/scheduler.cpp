/*
 * Runs timed work against the world's clock: coroutines, calls by method name and removals, each
 * in its own list. Every pass fixes the list's length before it starts, so work added meanwhile
 * waits for a later pass. Finished entries are only marked during a pass and erased at its end,
 * which keeps indices valid while user code adds or cancels entries. Because RunDue runs routines
 * before calls, a call without delay queued by a routine is still made in the same RunDue.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  routines_.clear();
}

// ---------------------------------------------------------------- routines

void Scheduler::StartRoutine(Component& owner, Routine routine) {
  // Refused routines end here: their frame goes with `routine`.
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Warning("routines: '", owner.gameObject().name(),
                 "' is inactive; a routine runs only on an active object, this one is not started");
    return;
  }
  if (owner.destroyQueued_) {
    Log::Warning("routines: a component of '", owner.gameObject().name(), "' is being removed; its routine is not started");
    return;
  }
  // Release passes the coroutine frame to this list, which must destroy it from here on.
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().world = &world_;
  // Counted before the first resume, because a routine that never waits ends inside ResumeRoutine,
  // and EndRoutine lowers the count again.
  ++owner.routineCount_;
  routines_.push_back({h, Ref<Component>(owner), &owner, false, 0, -1});
  ResumeRoutine(routines_.size() - 1);
}

void Scheduler::ResumeRoutine(size_t index) {
  // The handle is copied out because the body may start other routines, and a growing vector would
  // leave a reference to the entry dangling.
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

// A null handle marks an ended entry, so a second call does nothing and the frame is destroyed
// once. The count is lowered only if the owner still exists.
void Scheduler::EndRoutine(RoutineEntry& e) {
  if (!e.handle) return;
  e.handle.destroy();
  e.handle = {};
  if (Component* c = e.owner.get()) --c->routineCount_;
}

void Scheduler::StopRoutines(Component& owner) {
  for (auto& e : routines_) {
    if (!e.handle || e.ownerRaw != &owner) continue;
    // A coroutine may be destroyed only while suspended. One found on the running stack is
    // therefore just flagged, and ResumeRoutine ends it when control comes back.
    bool running = std::find(runningRoutines_.begin(), runningRoutines_.end(), e.handle) != runningRoutines_.end();
    if (running)
      e.stopRequested = true;
    else
      EndRoutine(e);
  }
}

void Scheduler::RunRoutines() {
  double now = world_.timeAsDouble();
  long frame = world_.frameCount();
  ++routineLoopDepth_;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    // Both the frame and the time must be reached. The tolerance absorbs rounding: with a wake
    // time of 2.0, a clock at 1.9999999999 already counts as due.
    if (!e.handle || frame < e.wakeFrame || now < e.wakeTime - 1e-9) continue;
    if (!e.owner.get()) {  // its owner went without stopping it (it normally does)
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    ResumeRoutine(i);
  }
  --routineLoopDepth_;
  // Only the outermost pass erases, since a nested one would shift the entries under the outer
  // loop's index.
  if (routineLoopDepth_ == 0)
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::Invoke(Component& owner, std::string_view method, float delay, float repeatRate) {
  invokes_.push_back({Ref<Component>(owner), &owner, std::string(method), world_.timeAsDouble() + delay, repeatRate, false});
}

// Marks every matching entry, as the same method may be queued several times. The entries stay in
// the list until RunInvokes ends, so cancelling from inside an invoked method is fine for its
// loop.
void Scheduler::CancelInvoke(Component& owner, std::string_view method) {
  for (auto& e : invokes_)
    if (e.ownerRaw == &owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.ownerRaw == &owner && (method.empty() || e.method == method) && e.owner.get()) return true;
  return false;
}

void Scheduler::RunInvokes() {
  double now = world_.timeAsDouble();
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || now < invokes_[i].time - 1e-9) continue;
    Component* owner = invokes_[i].owner.get();
    if (!owner) {
      invokes_[i].cancelled = true;
      continue;
    }
    std::string method = invokes_[i].method;  // the list may grow while the call runs
    // With a period of 0.5, a call due at 1.0 but made at 1.07 is next due at 1.5, not 1.57. After
    // a long frame the missed calls are made one per pass, not all at once.
    if (invokes_[i].repeat > 0)
      invokes_[i].time += invokes_[i].repeat;  // from the due time, so that the period never drifts
    else
      invokes_[i].cancelled = true;
    if (!owner->OnMessage(method, {}))
      Log::Warning("'", owner->gameObject().name(), "' has no method '", method, "' to invoke");
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---------------------------------------------------------------- removals and owners

void Scheduler::DestroyLater(GameObject& obj, double time) { timedDestroys_.push_back({Ref<GameObject>(obj), {}, time}); }

// The time is a point on the world's clock, not a delay. Each entry fills one of the two
// references and leaves the other empty.
void Scheduler::DestroyLater(Component& comp, double time) { timedDestroys_.push_back({{}, Ref<Component>(comp), time}); }

void Scheduler::RunTimedDestroys() {
  double now = world_.timeAsDouble();
  size_t n = timedDestroys_.size();
  for (size_t i = 0; i < n; ++i) {
    TimedDestroy& d = timedDestroys_[i];
    if (now < d.time - 1e-9) continue;
    // Copied because Destroy may lead to new timed removals, and a growing list would invalidate
    // `d`. For the same reason the entry is marked as done, with a negative time, before Destroy
    // is called.
    Ref<GameObject> object = d.object;
    Ref<Component> component = d.component;
    d.time = -1;
    if (GameObject* o = object.get()) world_.Destroy(*o);
    if (Component* c = component.get()) world_.Destroy(*c);
  }
  std::erase_if(timedDestroys_, [](const TimedDestroy& d) { return d.time < 0; });
}

void Scheduler::OwnerGone(Component& owner) {
  // The count spares owners without routines a scan of the whole list.
  if (owner.routineCount_ > 0) StopRoutines(owner);
  CancelInvoke(owner, {});
}

void Scheduler::RunDue() {
  RunRoutines();
  RunInvokes();
  RunTimedDestroys();
}

}  // namespace engine
