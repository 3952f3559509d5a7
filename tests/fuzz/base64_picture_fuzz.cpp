// Pictures as the host sends them in "callImgArr": base64 text decoded, bounded and read as a
// picture, or refused.
#include <cstdlib>

#include "engine/render/texture.h"
#include "fuzz/fuzz_support.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const auto text = fuzz::Text(data, size);
  if (auto bytes = game::DecodeBase64(text, 1 << 16); bytes && bytes->size() > 1 << 16) std::abort();
  const engine::Sprite picture = game::ClientIdeMessage::ConvertFromBase64(text);
  if (picture.texture && picture.texture->pixels().size() !=
                             static_cast<size_t>(picture.texture->width()) * static_cast<size_t>(picture.texture->height()))
    std::abort();
  return 0;
}
