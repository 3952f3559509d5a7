#pragma once
// arena-bench: each benchmark registers itself by name and prints one key=value line.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

}  // namespace bench
