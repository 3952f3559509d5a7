// Pictures of the publisher's screens, made by code.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "content/publisher_parts.h"

namespace content {
namespace {

using engine::Color;
using engine::Rgba8;

// Digits and "+" on a 5 by 7 grid, one row per entry, the highest of five bits the left column.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7;
constexpr std::array<std::array<uint8_t, kGlyphHeight>, 11> kGlyphs = {{
    {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},   {14, 17, 1, 2, 4, 8, 31},  {30, 1, 1, 14, 1, 1, 30},
    {2, 6, 10, 18, 31, 2, 2},     {31, 16, 30, 1, 1, 17, 14}, {6, 8, 16, 30, 17, 17, 14}, {31, 1, 2, 4, 8, 8, 8},
    {14, 17, 17, 14, 17, 17, 14}, {14, 17, 17, 15, 1, 2, 12}, {0, 4, 4, 31, 4, 4, 0},
}};

// Maps a digit to its own entry and '+' to entry 10, so the order of kGlyphs must stay 0 to 9,
// then '+'. There is no range check: text passed to Write may hold only these eleven characters.
int GlyphIndex(char c) { return c == '+' ? 10 : c - '0'; }

struct Canvas {
  int width, height;
  std::vector<Rgba8> pixels;
  void Put(int x, int y, Color c) {
    // Pixels outside the canvas are dropped, so Write can place glyphs without checking edges. A
    // pixel inside is replaced, not blended.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = engine::ToRgba8(c);
  }
  // `text` in blocks of `cell` pixels, centred on (cx, cy), one column of space between glyphs.
  void Write(std::string_view text, int cell, int cx, int cy, Color c) {
    constexpr int kAdvance = kGlyphWidth + 1;
    // The last glyph needs no gap after it, hence the final `- cell`. "12+" at cell 4 is 3 * 6 * 4
    // - 4 = 68 wide, so around (48, 60) it starts at left 14, top 46.
    const int textWidth = static_cast<int>(text.size()) * kAdvance * cell - cell;
    const int left = cx - textWidth / 2, top = cy - kGlyphHeight * cell / 2;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto& glyph = kGlyphs[static_cast<size_t>(GlyphIndex(text[i]))];
      for (int row = 0; row < kGlyphHeight; ++row)
        for (int col = 0; col < kGlyphWidth; ++col)
          if (glyph[static_cast<size_t>(row)] & (16 >> col))
            for (int y = 0; y < cell; ++y)
              for (int x = 0; x < cell; ++x)
                Put(left + (static_cast<int>(i) * kAdvance + col) * cell + x, top + row * cell + y, c);
    }
  }
};

}  // namespace

std::shared_ptr<engine::Texture> AgeBadge(int ratingClass) {
  constexpr std::string_view kAges[] = {"8+", "12+", "16+", "18+"};
  constexpr Color kColors[] = {{0.2f, 0.68f, 0.3f, 1}, {0.16f, 0.5f, 0.86f, 1}, {0.95f, 0.66f, 0.1f, 1}, {0.86f, 0.2f, 0.2f, 1}};
  // Out-of-range classes fall to the nearest badge: 0 gives "8+", 9 gives "18+".
  const size_t k = static_cast<size_t>(std::clamp(ratingClass, 1, 4) - 1);
  constexpr int kWidth = 96, kHeight = 120, kRadius = 16, kBorder = 6;
  Canvas canvas{kWidth, kHeight, std::vector<Rgba8>(kWidth * kHeight)};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Distance outside the rounded rectangle (negative inside).
      const float dx = std::max(std::abs(static_cast<float>(x) + 0.5f - kWidth / 2.0f) - (kWidth / 2.0f - kRadius), 0.0f);
      const float dy = std::max(std::abs(static_cast<float>(y) + 0.5f - kHeight / 2.0f) - (kHeight / 2.0f - kRadius), 0.0f);
      // Measured from the pixel's centre. Pixel (0, 0) has dx = dy = 15.5, so d is about 5.9 and
      // it is skipped; halfway down the left edge dy is 0 and d is -0.5, the first solid pixel.
      // Along a straight side d runs -0.5, -1.5 and so on, which makes the white border six pixels
      // wide.
      const float d = std::sqrt(dx * dx + dy * dy) - kRadius;
      if (d > 0.5f) continue;
      Color c = d > -kBorder ? Color::White() : kColors[k];
      // Alpha falls from 1 to 0 while d goes from -0.5 to 0.5, which smooths the round corners.
      c.a = std::clamp(0.5f - d, 0.0f, 1.0f);
      canvas.Put(x, y, c);
    }
  // Three characters at cell 6 would be 102 pixels wide, more than the badge's 96, so longer
  // labels use cell 4.
  const int cell = kAges[k].size() > 2 ? 4 : 6;
  canvas.Write(kAges[k], cell, kWidth / 2, kHeight / 2, Color::White());
  return engine::Texture::FromPixels(kWidth, kHeight, std::move(canvas.pixels), "age badge");
}

}  // namespace content
