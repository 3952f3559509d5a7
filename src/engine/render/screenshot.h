#pragma once
// Saving pictures: RGBA rows (top row first) to a PNG file or to PNG bytes in memory.
#include <span>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

// Returns false (and logs why) when the size does not match or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const Rgba8> pixels);
// The PNG file's bytes; empty (and a log line) when the size does not match.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const Rgba8> pixels);

}  // namespace engine
