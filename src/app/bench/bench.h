#pragma once
// arena-bench: each benchmark registers itself by name and prints one key=value line.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <time.h>

namespace bench {

using Args = std::vector<std::string>;
using Fn = std::function<int(const Args&)>;  // returns the process exit code

// Registers at static-initialisation time: `static bench::Registrar r("name", fn);`
struct Registrar {
  Registrar(std::string name, Fn fn, bool runByDefault = true);
};

// Heap allocations made by this process so far (operator new is counted in arena-bench).
uint64_t Allocations();

inline double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Processor time of this thread: unlike the wall clock, it does not count the time the machine
// gave to other programs, so ratios hold still on a busy machine.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace bench
