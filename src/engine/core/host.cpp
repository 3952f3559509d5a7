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
  int delivered = 0;
  for (;;) {
    HostMessage msg;
    {
      std::lock_guard lock(mutex_);
      if (inbox_.empty()) break;
      msg = std::move(inbox_.front());
      inbox_.pop_front();
    }
    ++delivered;
    if (receiver_)
      receiver_(msg);
    else
      Log::Warning("host message '", msg.method, "' arrived with no receiver; dropped");
  }
  return delivered;
}

}  // namespace engine
