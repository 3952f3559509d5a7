#include "engine/core/profile.h"

#include <algorithm>
#include <utility>

namespace engine {

// A function-local list: phases are statics of other files, made in no set order.
std::vector<ProfilePhase*>& Profile::Registry() {
  static std::vector<ProfilePhase*> phases;
  return phases;
}

const ProfilePhase* Profile::Find(std::string_view name) {
  for (const ProfilePhase* p : Registry())
    if (p->name() == name) return p;
  return nullptr;
}

void Profile::Reset() {
  for (ProfilePhase* p : Registry()) p->Reset();
}

ProfilePhase::ProfilePhase(std::string name) : name_(std::move(name)) { Profile::Registry().push_back(this); }

ProfilePhase::~ProfilePhase() { std::erase(Profile::Registry(), this); }

}  // namespace engine
