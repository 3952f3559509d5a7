#pragma once
// Saving pictures: RGBA rows (top row first) to a PNG file.
#include <span>
#include <string>

#include "engine/render/texture.h"

namespace engine {

// Returns false (and logs why) when the size does not match or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const Rgba8> pixels);

}  // namespace engine
