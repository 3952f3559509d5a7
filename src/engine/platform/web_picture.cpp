/*
 * Turns a downloaded picture into a texture in two stages. The worker step decodes the response
 * body into a pixel buffer; the finishing callback then builds the texture from it, or passes on
 * the error, and calls the caller's function. Both callbacks share ownership of the buffer, and no
 * lock guards it, so the worker step must be over before the finish reads it.
 */
#include "engine/platform/web_picture.h"

#include <stb/stb_image.h>

#include <vector>

namespace engine {
namespace {

// What the download thread hands to the main thread: pixels, not a texture, since textures
// are made and counted on the main thread only.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<Rgba8> pixels;
};

void Decode(FetchResult& r, int maxSide, Decoded& out) {
  const auto* bytes = reinterpret_cast<const stbi_uc*>(r.body.data());
  const int size = static_cast<int>(r.body.size());
  int w = 0, h = 0, channels = 0;
  // Reads the dimensions from the header, before memory for the pixels is allocated.
  if (r.body.empty() || !stbi_info_from_memory(bytes, size, &w, &h, &channels)) {
    r.error = "the answer is no picture";
    return;
  }
  // The limit is inclusive: with 4096, a side of 4096 passes and 4097 is refused.
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    r.error = "the picture of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
              std::to_string(maxSide) + " pixels a side; refused";
    return;
  }
  // The final 4 forces RGBA whatever the source holds, so pixel 2 starts at byte 8.
  stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
  if (!data) {
    r.error = "the picture cannot be decoded";
    return;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = Rgba8{data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
  stbi_image_free(data);
  r.body.clear();
  r.body.shrink_to_fit();
}

}  // namespace

FetchTicket FetchPicture(WebRequests& web, std::string url, std::string name, PictureDone done,
                         const PictureLimits& limits) {
  auto decoded = std::make_shared<Decoded>();
  FetchOptions options;
  options.limits = limits.fetch;
  // Copied because `limits` may be a temporary that is gone when the worker runs.
  const int maxSide = limits.maxSide;
  options.workerStep = [decoded, maxSide](FetchResult& r) { Decode(r, maxSide, *decoded); };
  auto finish = [decoded, name = std::move(name), done = std::move(done)](FetchResult&& r) {
    PictureResult picture;
    picture.url = std::move(r.url);
    if (r.ok)
      picture.texture = Texture::FromPixels(decoded->width, decoded->height, std::move(decoded->pixels), name);
    else
      picture.error = std::move(r.error);
    if (done) done(std::move(picture));
  };
  return web.FetchWithTicket(std::move(url), std::move(finish), std::move(options));
}

}  // namespace engine
