/*
 * Subscriptions hold an id and a weak pointer to the shared listener map, so one may outlive the
 * system and then resets without effect.
 */
#include "engine/core/app_events.h"

#include <vector>

namespace engine {

void AppEvents::Subscription::Reset() {
  if (auto listeners = listeners_.lock()) listeners->erase(id_);
  listeners_.reset();
}

AppEvents& AppEvents::Install(World& world) {
  if (AppEvents* events = Of(world)) return *events;
  return world.AddSystem<AppEvents>();
}

AppEvents::Subscription AppEvents::Listen(Listener listener) {
  Subscription s;
  s.id_ = nextId_++;
  (*listeners_)[s.id_] = std::move(listener);
  s.listeners_ = listeners_;
  return s;
}

void AppEvents::Notify(World& world, AppEvent event) {
  if (AppEvents* events = Of(world)) {
    // A listener may unsubscribe (or subscribe) while it hears the event.
    std::vector<int> ids;
    for (const auto& [id, l] : *events->listeners_) ids.push_back(id);
    for (int id : ids)
      if (auto it = events->listeners_->find(id); it != events->listeners_->end()) {
        // Called through a copy, since a listener that unsubscribes itself erases the map entry it
        // came from.
        Listener listener = it->second;
        listener(event);
      }
  }
  // Runs even when no AppEvents system is installed.
  world.settings().Flush();
}

}  // namespace engine
