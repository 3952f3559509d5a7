#pragma once
// One game per data folder: an advisory lock on a file beside the store, held for the whole
// run. A second game on the same folder finds it taken and runs without writing.
#include <string>

namespace engine {

class StoreLock {
 public:
  enum class State { Held, TakenByOther, Unavailable };
  explicit StoreLock(const std::string& lockPath);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
};

}  // namespace engine
