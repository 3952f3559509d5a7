#pragma once
// Text layout and the glyph atlas shared by 3D text and user-interface text. Fonts are found with
// fontconfig: DejaVu Sans for Latin text and a CJK-capable face (WenQuanYi Micro Hei or Droid
// Sans Fallback) for everything DejaVu lacks, chosen glyph by glyph. Layout works headless; the
// atlas is a Texture the backend uploads like any other.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  int pixelSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // break lines at the box width (at spaces, or anywhere for CJK)
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

// One glyph placed in the text box: pixel rectangle (y down, relative to the box's top left) and
// its atlas uv rectangle (v down).
struct GlyphQuad {
  Vec2 min, max;
  Vec2 uvMin, uvMax;
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  Vec2 size;  // extent of the laid-out text in pixels
  int lines = 0;
};

// Decodes UTF-8; invalid bytes become U+FFFD, so bad text never stops the drawing.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

class FontAtlas {
 public:
  // The process-wide atlas (fonts opened on first use).
  static FontAtlas& Get();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;
  ~FontAtlas();

  // Whether a font was found; without one, layout gives empty results and logs once.
  bool available();
  // Whether some face has a glyph for this code point.
  bool HasGlyph(char32_t codepoint);
  // Lays out `text` in a box of `box` pixels (a zero width disables wrapping). Reuses `out`.
  void Layout(std::string_view utf8, const TextStyle& style, Vec2 box, TextLayout& out);
  // Width and height the text needs without wrapping.
  Vec2 Measure(std::string_view utf8, int pixelSize);

  // Alpha in the alpha channel, white colour; grows its version as glyphs are added.
  const std::shared_ptr<Texture>& texture();
  // A uv inside the atlas's opaque white block, so plain colour quads batch with text.
  Vec2 whiteUv();
  // Height of one line at this size in pixels (the spacing of wrapped lines).
  float LineHeight(int pixelSize);
  // Paths of the faces in use (primary first), for logs and tests.
  std::vector<std::string> facePaths();

 private:
  FontAtlas();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
