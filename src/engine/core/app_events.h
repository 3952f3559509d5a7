#pragma once
// The application going to the background (window minimised, activity paused) or quitting
// (window closed, the run ends). Listeners hear it first, so that they can store what they
// keep in memory; then the stored settings are flushed to the disk.
#include <functional>
#include <map>
#include <memory>

#include "engine/core/world.h"

namespace engine {

enum class AppEvent { Pausing, Quitting };

class AppEvents final : public System {
 public:
  using Listener = std::function<void(AppEvent)>;

  // Unsubscribes when it goes; a copy listens to nothing (components are copied from templates).
  class Subscription {
   public:
    Subscription() = default;
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription& other) {
      if (this != &other) Reset();
      return *this;
    }
    Subscription(Subscription&& other) noexcept : listeners_(std::move(other.listeners_)), id_(other.id_) {
      other.listeners_.reset();
    }
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        Reset();
        listeners_ = std::move(other.listeners_);
        id_ = other.id_;
        other.listeners_.reset();
      }
      return *this;
    }
    ~Subscription() { Reset(); }
    void Reset();
    bool active() const { return !listeners_.expired(); }

   private:
    friend class AppEvents;
    std::weak_ptr<std::map<int, Listener>> listeners_;
    int id_ = 0;
  };

  static AppEvents& Install(World& world);
  static AppEvents* Of(World& world) { return world.GetSystem<AppEvents>(); }
  // Tells the listeners, then waits for the stored settings to reach the disk.
  static void Notify(World& world, AppEvent event);

  Subscription Listen(Listener listener);

 private:
  std::shared_ptr<std::map<int, Listener>> listeners_ = std::make_shared<std::map<int, Listener>>();
  int nextId_ = 1;
};

}  // namespace engine
