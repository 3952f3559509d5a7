#pragma once
// The publisher's host application, seen from the game: one call, a method name and one text.
// Host messages travel the other way through a queue that any thread may fill; the world
// delivers them on the main thread between frames, one at a time, in order.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HostCommand {
  std::string method;
  std::string text;
};

class HostBackend {
 public:
  virtual ~HostBackend() = default;
  virtual void Call(std::string_view method, std::string_view text) = 0;
};

struct HostMessage {
  std::string method;
  std::string text;
};

class Host {
 public:
  // Sends a command through the backend (if any) and records it for the run summary.
  void Call(std::string_view method, std::string_view text);
  void SetBackend(std::unique_ptr<HostBackend> backend) { backend_ = std::move(backend); }
  HostBackend* backend() const { return backend_.get(); }
  const std::vector<HostCommand>& commands() const { return commands_; }

  // Thread-safe: queue a message from the host.
  void Post(std::string_view method, std::string_view text);
  // Main thread: who receives delivered messages (the game's message receiver).
  using Receiver = std::function<void(const HostMessage&)>;
  void SetReceiver(Receiver r) { receiver_ = std::move(r); }
  // Main thread: delivers, in order, the messages queued before the call; returns how many.
  // Messages posted meanwhile (also by the receiver itself) wait for the next call.
  int Deliver();

 private:
  std::unique_ptr<HostBackend> backend_;
  std::vector<HostCommand> commands_;
  std::mutex mutex_;
  std::deque<HostMessage> inbox_;
  std::deque<HostMessage> delivering_;  // main thread only
  Receiver receiver_;
};

}  // namespace engine
