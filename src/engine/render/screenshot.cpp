/*
 * Turns a block of RGBA pixels into a PNG through stb_image_write, either in a file or in a byte
 * vector. Both ways check the pixel count first, log what failed, and report failure by their
 * result.
 */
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
  // The library reads width * height pixels from the bare pointer, so the span must hold exactly
  // that many: 2x3 needs 6. Multiplying as size_t keeps large sizes from overflowing int.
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

std::vector<uint8_t> EncodePng(int width, int height, std::span<const Rgba8> pixels) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    Log::Error("EncodePng: ", pixels.size(), " pixels do not fill ", width, "x", height);
    return out;
  }
  // The library hands over the output in pieces, with `out` as the context; the lambda captures
  // nothing so that it converts to the plain function pointer needed here.
  auto append = [](void* context, void* data, int size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  };
  if (!stbi_write_png_to_func(append, &out, width, height, 4, pixels.data(), width * 4)) {
    Log::Error("EncodePng: cannot encode ", width, "x", height);
    // Drops any bytes already appended, so a failure always comes back as an empty vector.
    out.clear();
  }
  return out;
}

}  // namespace engine
