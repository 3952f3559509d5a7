#pragma once
// Where a frame's time goes: named phases of the engine's loop (the fixed-step behaviours, the
// physics step and Bullet's share of it, routines, removals, ...), each adding up the wall time
// spent in it since the process started or since the last Reset. A phase timed inside another
// counts in both. A timed scope costs two clock reads, so the phases stay on in every build;
// benchmarks and tools read them (arena-bench arena-stress prints the game side's).
//
//   static engine::ProfilePhase gTicks("fixed ticks");
//   { engine::ProfileScope timed(gTicks); RunTicks(...); }
//
// Phases are made once, as statics, and live as long as the process. Single-threaded, like the
// rest of the engine.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProfilePhase {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ProfilePhase(std::string name);
  ProfilePhase(const ProfilePhase&) = delete;
  ProfilePhase& operator=(const ProfilePhase&) = delete;
  ~ProfilePhase();

  const std::string& name() const { return name_; }
  double seconds() const { return std::chrono::duration<double>(total_).count(); }
  uint64_t count() const { return count_; }  // timed scopes so far
  void Add(Clock::duration d) {
    total_ += d;
    ++count_;
  }
  void Reset() {
    total_ = {};
    count_ = 0;
  }

 private:
  std::string name_;
  Clock::duration total_{};
  uint64_t count_ = 0;
};

class Profile {
 public:
  // The phase of that name, or null.
  static const ProfilePhase* Find(std::string_view name);
  // Every phase back to zero.
  static void Reset();

 private:
  friend class ProfilePhase;
  static std::vector<ProfilePhase*>& Registry();
};

// Adds the time from its making to its end to `phase`.
class ProfileScope {
 public:
  explicit ProfileScope(ProfilePhase& phase) : phase_(phase), start_(ProfilePhase::Clock::now()) {}
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;
  ~ProfileScope() { phase_.Add(ProfilePhase::Clock::now() - start_); }

 private:
  ProfilePhase& phase_;
  ProfilePhase::Clock::time_point start_;
};

}  // namespace engine
