/*
 * Counts heap allocations by replacing the global operator new, and runs benchmarks by name.
 * Static Registrar objects fill a sorted table before main, which runs the one named or, without a
 * name, those marked as default.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

#include "app/bench/bench.h"
#include "engine/core/log.h"

namespace {

std::atomic<uint64_t> gAllocations{0};

struct Entry {
  bench::Fn fn;
  bool runByDefault;
};
// Built on first call, so registrars in other source files can use it whatever the order of static
// initialisation.
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> r;
  return r;
}

}  // namespace

// GCC cannot see that these replacements pair malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counting every allocation of the process is what "allocations per frame" measures.
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhaustion here, so zero bytes become one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which counts the request once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace bench {

Registrar::Registrar(std::string name, Fn fn, bool runByDefault) {
  Registry()[std::move(name)] = Entry{std::move(fn), runByDefault};
}

uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }

}  // namespace bench

int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  auto& reg = Registry();
  if (argc >= 2 && (std::string(argv[1]) == "--list" || std::string(argv[1]) == "-l")) {
    for (auto& [name, e] : reg) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc >= 2) {
    auto it = reg.find(argv[1]);
    if (it == reg.end()) {
      std::fprintf(stderr, "arena-bench: unknown benchmark '%s' (--list shows them)\n", argv[1]);
      return 2;
    }
    bench::Args args(argv + 2, argv + argc);
    return it->second.fn(args);
  }
  int rc = 0;
  // A failure doesn't stop later benchmarks; codes are OR-ed, so 1 and 2 exit as 3.
  for (auto& [name, e] : reg)
    if (e.runByDefault) rc |= e.fn({});
  return rc;
}
