// Picture file bytes as they arrive from outside (a download, a decoded host message), through
// the same bounded decode the game uses: refused above the size limits, decoded, or refused as
// no picture.
#include <cstdlib>

#include "engine/render/texture.h"
#include "fuzz/fuzz_support.h"
#include "game/publisher/ClientIdeMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const engine::Sprite picture = game::ClientIdeMessage::PictureFromBytes({data, size}, "fuzz");
  if (!picture.texture) return 0;
  const auto& t = *picture.texture;
  if (t.width() <= 0 || t.height() <= 0 || t.width() > 4096 || t.height() > 4096) std::abort();
  if (t.pixels().size() != static_cast<size_t>(t.width()) * static_cast<size_t>(t.height())) std::abort();
  return 0;
}
