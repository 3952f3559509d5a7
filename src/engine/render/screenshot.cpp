#include "engine/render/screenshot.h"

#include "engine/core/log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FAILURE
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool WritePng(const std::string& path, int width, int height, std::span<const Rgba8> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    Log::Error("Screenshot: ", pixels.size(), " pixels do not fill ", width, "x", height);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    Log::Error("Screenshot: cannot write ", path);
    return false;
  }
  return true;
}

}  // namespace engine
