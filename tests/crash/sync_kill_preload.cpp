// Preloaded into the store crash test's child (LD_PRELOAD): counts the process's fsync and
// fdatasync calls and kills it with SIGKILL at call number ARENA_KILL_AT_SYNC (1-based), before
// the data reaches the disk. Without the variable it only counts. At exit it writes the count
// to ARENA_SYNC_COUNT_FILE when set, so that the test knows how many syncs a whole run makes.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<unsigned long> gSyncs{0};

unsigned long KillAt() {
  static const unsigned long n = [] {
    const char* v = std::getenv("ARENA_KILL_AT_SYNC");
    return v ? std::strtoul(v, nullptr, 10) : 0ul;
  }();
  return n;
}

void CountSync() {
  const unsigned long n = gSyncs.fetch_add(1) + 1;
  if (n == KillAt()) raise(SIGKILL);
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct CountAtExit {
  ~CountAtExit() {
    const char* path = std::getenv("ARENA_SYNC_COUNT_FILE");
    if (!path) return;
    if (FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%lu\n", gSyncs.load());
      std::fclose(f);
    }
  }
} gCountAtExit;

}  // namespace

extern "C" int fsync(int fd) {
  CountSync();
  static const auto real = Next<int (*)(int)>("fsync");
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  CountSync();
  static const auto real = Next<int (*)(int)>("fdatasync");
  return real(fd);
}
