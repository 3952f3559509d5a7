#pragma once
// A picture fetched from an address and decoded off the frame (PNG, JPEG and the other formats
// stb_image reads). The size is checked before decoding, so a small file that claims a huge
// picture is refused without decoding it.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/web_requests.h"
#include "engine/render/texture.h"

namespace engine {

struct PictureLimits {
  FetchLimits fetch{15000, 5000, 4u * 1024 * 1024, 3};
  int maxSide = 4096;  // pixels, each side
};

struct PictureResult {
  std::string url;
  std::shared_ptr<Texture> texture;  // null on any failure
  std::string error;                 // empty when the texture came
};

using PictureDone = std::function<void(PictureResult&&)>;

// Starts the download; `done` runs on the main thread (WebRequests::Pump) unless the ticket
// cancels it first. The texture is named after `name`.
FetchTicket FetchPicture(WebRequests& web, std::string url, std::string name, PictureDone done,
                         const PictureLimits& limits = {});

}  // namespace engine
