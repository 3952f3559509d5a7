// Fonts on the web: the page bundles its font files (no fontconfig there), listed here by the
// family they stand for. The build puts them into the page's file system under /fonts.
#include <array>
#include <filesystem>
#include <string_view>

#include "engine/render/font_source.h"

namespace engine {
namespace {

struct BundledFont {
  std::string_view family;
  const char* path;
};

// The CJK face is a subset of the fallback font that holds the characters the game writes.
constexpr std::array kBundled{
    BundledFont{"DejaVu Sans", "/fonts/DejaVuSans.ttf"},
    BundledFont{"WenQuanYi Micro Hei", "/fonts/cjk-subset.ttf"},
};

}  // namespace

const char* const kFontSourceHint = "the page's /fonts folder is missing";

void StartFontSource() {}

bool FindFont(std::initializer_list<const char*> families, char32_t, std::string& path, int& index) {
  for (const char* family : families)
    for (const BundledFont& font : kBundled) {
      std::error_code ec;
      if (font.family != family || !std::filesystem::exists(font.path, ec)) continue;
      path = font.path;
      index = 0;
      return true;
    }
  return false;
}

}  // namespace engine
