#include "engine/core/host.h"

#include "engine/core/log.h"

namespace engine {

void Host::Call(std::string_view method, std::string_view text) {
  commands_.push_back({std::string(method), std::string(text)});
  if (backend_) backend_->Call(method, text);
}

void Host::Post(std::string_view method, std::string_view text) {
  std::lock_guard lock(mutex_);
  inbox_.push_back({std::string(method), std::string(text)});
}

int Host::Deliver() {
  // Only what was queued before this delivery began: a receiver that answers a message with
  // another (or a host thread that keeps posting) would otherwise hold the frame for ever.
  {
    std::lock_guard lock(mutex_);
    delivering_.swap(inbox_);
  }
  int delivered = 0;
  while (!delivering_.empty()) {
    HostMessage msg = std::move(delivering_.front());
    delivering_.pop_front();
    ++delivered;
    if (receiver_)
      receiver_(msg);
    else
      Log::Warning("host message '", msg.method, "' arrived with no receiver; dropped");
  }
  return delivered;
}

}  // namespace engine
