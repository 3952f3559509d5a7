// Pictures of the menu made by code: rounded boards with a vertical shade and a thin border, and
// the icons of the stand decorations.
#include <algorithm>
#include <cmath>

#include "content/charselect_parts.h"

namespace content::charselect {
namespace {

using engine::Color;
using engine::Rgba8;

// Blends all four channels in a straight line. t is not clamped; the calls below keep it between 0
// and 1.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Distance from the point to the rounded rectangle's edge, negative inside.
float RoundedDistance(float x, float y, float w, float h, float r) {
  // qx and qy measure from an inner rectangle shrunk by r. With w 100, h 50 and r 10, the point
  // (100, 25) gives qx 10 and qy -15, so the distance is 10 - 10 = 0, on the edge; the centre
  // gives -15 - 10 = -25.
  const float qx = std::abs(x - w * 0.5f) - (w * 0.5f - r);
  const float qy = std::abs(y - h * 0.5f) - (h * 0.5f - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

std::shared_ptr<engine::Texture> RoundedBoard(int width, int height, float radius, Color top, Color bottom,
                                              Color border) {
  std::vector<Rgba8> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // A radius above half the shorter side would turn the inner rectangle inside out, so it is cut
  // there; such a board gets fully round ends.
  const float r = std::min({radius, w * 0.5f, h * 0.5f});
  // 5% of the shorter side, held between 2 and 5 pixels: 220 would give 11 and becomes 5. A clear
  // border gets width 0, so the fill runs up to the edge.
  const float borderWidth = border.a > 0 ? std::clamp(std::min(w, h) * 0.05f, 2.0f, 5.0f) : 0;
  for (int y = 0; y < height; ++y) {
    const float fy = static_cast<float>(y) + 0.5f;
    Color fill = Mix(top, bottom, fy / h);
    // The white share falls from 12% at the top to nothing at 45% of the height. It takes the
    // fill's own alpha, so a translucent board stays translucent.
    if (fy < h * 0.45f) fill = Mix(fill, Color{1, 1, 1, fill.a}, 0.12f * (1 - fy / (h * 0.45f)));  // soft top light
    for (int x = 0; x < width; ++x) {
      const float d = RoundedDistance(static_cast<float>(x) + 0.5f, fy, w, h, r);
      Color c = d > -borderWidth ? border : fill;
      // Full alpha from half a pixel inside, half on the edge itself, none from half a pixel
      // outside.
      c.a *= std::clamp(0.5f - d, 0.0f, 1.0f);  // smooth outer edge
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = engine::ToRgba8(c);
    }
  }
  return engine::Texture::FromPixels(width, height, std::move(pixels), "rounded board");
}

// Shape and colour repeat every three parts, so part 4 looks like part 1. Expects an index of zero
// or more.
std::shared_ptr<engine::Texture> PartIcon(int part) {
  constexpr int kSize = 64;
  const Color colors[] = {{1, 0.78f, 0.2f, 1}, {0.95f, 0.25f, 0.35f, 1}, {0.3f, 0.8f, 0.35f, 1}};
  const Color c = colors[static_cast<size_t>(part) % 3];
  std::vector<Rgba8> pixels(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Both run from -0.5 to 0.5 through the pixel centres, with fy growing downwards.
      const float fx = (static_cast<float>(x) + 0.5f) / kSize - 0.5f, fy = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
      bool inside = false;
      switch (part % 3) {
        case 0: inside = (std::abs(fx) < 0.22f - fy * 0.25f && fy > -0.3f && fy < 0.05f) ||  // trophy cup
                         (std::abs(fx) < 0.05f && fy >= 0.05f && fy < 0.25f) || (std::abs(fx) < 0.2f && fy >= 0.25f && fy < 0.36f);
          break;
        // The ellipse ends at about fy 0.27 and the string starts at 0.25, so the two overlap
        // without a gap.
        case 1: inside = fx * fx / 0.09f + (fy + 0.08f) * (fy + 0.08f) / 0.12f < 1 ||  // balloon on a string
                         (std::abs(fx) < 0.015f && fy > 0.25f);
          break;
        default: inside = (fx * fx + (fy + 0.1f) * (fy + 0.1f) < 0.07f) ||  // potted plant
                          (std::abs(fx) < 0.16f - (fy - 0.2f) * 0.2f && fy > 0.14f && fy < 0.42f);
          break;
      }
      pixels[static_cast<size_t>(y * kSize + x)] = engine::ToRgba8(inside ? c : Color{0, 0, 0, 0});
    }
  return engine::Texture::FromPixels(kSize, kSize, std::move(pixels), "part icon " + std::to_string(part));
}

}  // namespace content::charselect
