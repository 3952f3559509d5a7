#pragma once
// Shared by the fuzz targets: a quiet log (bad input is logged on purpose, thousands of times a
// second) and a view of the fuzzer's bytes as text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

// Nothing reaches the console: a level above every real one.
inline void QuietLog() {
  engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
