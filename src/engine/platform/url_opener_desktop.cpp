// The desktop's link opener: the system's opener program, started without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/platform_services.h"

extern char** environ;

namespace engine {

SystemUrlOpener::~SystemUrlOpener() { Reap(false); }

void SystemUrlOpener::Reap(bool block) {
  std::erase_if(children_, [block](int pid) {
    int status = 0;
    return waitpid(pid, &status, block ? 0 : WNOHANG) != 0;  // done, or no longer ours
  });
}

bool SystemUrlOpener::Open(const std::string& url) {
  Reap(false);
  std::string program = program_;
  std::string link = url;
  std::array<char*, 3> argv{program.data(), link.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    Log::Warning("platform: could not start '", program_, "' for a link: ", std::strerror(err));
    return false;
  }
  children_.push_back(pid);
  return true;
}

}  // namespace engine
