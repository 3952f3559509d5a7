// Pictures made by code for the play scene: weapon icons on their category's colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/game_parts.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::Rgba8;

// Shapes are painted in call order and each one overwrites what lies under it, so outlines must be
// drawn before their fills.
class Canvas {
 public:
  explicit Canvas(int size) : size_(size), pixels_(static_cast<size_t>(size * size)) {}

  // Tests each pixel at its centre, hence the 0.5. The colour replaces the old pixel whole, alpha
  // included, with no blending or edge smoothing. Only canvas pixels are visited, so a shape that
  // reaches past the border is clipped.
  void Fill(auto inside, Color c) {
    Rgba8 p = engine::ToRgba8(c);
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x)
        if (inside(x + 0.5f, y + 0.5f)) pixels_[static_cast<size_t>(y * size_ + x)] = p;
  }
  void Rect(float x0, float y0, float x1, float y1, Color c) {
    // The far edges are excluded, so rectangles that share an edge neither overlap nor leave a
    // gap: 60 to 84 covers exactly pixels 60 to 83.
    Fill([&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c);
  }
  void Disc(float cx, float cy, float r, Color c) {
    Fill([&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, c);
  }
  // Ring between radii r0 and r1, only where x >= cx (a bow's arc facing right).
  void HalfRing(float cx, float cy, float r0, float r1, Color c) {
    Fill([&](float x, float y) {
      float d = std::hypot(x - cx, y - cy);
      return x >= cx && d >= r0 && d <= r1;
    }, c);
  }
  void RoundedSquare(float margin, float radius, Color c) {
    float lo = margin, hi = static_cast<float>(size_) - margin;
    Fill([&](float x, float y) {
      // dx and dy measure how far the point lies beyond the corner circles' centres, and are 0
      // between them. With size 96, margin 2 and radius 16 the centres sit at 18 and 78. Point
      // (2.5, 2.5) gives 15.5 for both, and 480.5 exceeds 256, so it is cut off; (2.5, 48.5) gives
      // 15.5 and 0 and stays.
      float dx = std::max({lo + radius - x, 0.0f, x - (hi - radius)});
      float dy = std::max({lo + radius - y, 0.0f, y - (hi - radius)});
      return x >= lo && x < hi && y >= lo && y < hi && dx * dx + dy * dy <= radius * radius;
    }, c);
  }
  // Moves the pixel buffer out, so this must be the last call on a canvas.
  std::shared_ptr<engine::Texture> Take(std::string name) {
    return engine::Texture::FromPixels(size_, size_, std::move(pixels_), std::move(name));
  }

 private:
  int size_;
  std::vector<Rgba8> pixels_;
};

Color CategoryColor(game::WeaponCategory c) {
  switch (c) {
    case game::WeaponCategory::Weapon: return {0.98f, 0.66f, 0.25f, 1};
    case game::WeaponCategory::Gun: return {0.35f, 0.55f, 0.85f, 1};
    case game::WeaponCategory::Item: return {0.4f, 0.8f, 0.45f, 1};
    case game::WeaponCategory::Special: return {0.7f, 0.45f, 0.9f, 1};
  }
  // Grey for a value that matches no enumerator.
  return {0.6f, 0.6f, 0.6f, 1};
}

}  // namespace

std::shared_ptr<engine::Texture> WeaponIcon(int kind, game::WeaponCategory category, Color color) {
  // The shape coordinates below are absolute pixels for this size; changing it does not scale
  // them.
  constexpr int kSize = 96;
  Canvas c(kSize);
  c.RoundedSquare(2, 16, Shade(CategoryColor(category), 0.75f));
  // Inset 4 pixels further than the darker square, which stays visible as a border.
  c.RoundedSquare(6, 13, CategoryColor(category));
  Color ink = Shade(color, 1.3f);
  Color dark = Shade(color, 0.5f);
  switch (kind) {
    case 0:  // bow: an arc, its string and an arrow
      c.HalfRing(30, 48, 26, 33, dark);
      c.HalfRing(30, 48, 27, 31, ink);
      c.Rect(29, 16, 32, 80, Color{0.95f, 0.95f, 0.9f, 1});
      c.Rect(22, 46, 78, 50, Color{0.4f, 0.28f, 0.15f, 1});
      c.Rect(74, 43, 82, 53, Color{0.8f, 0.8f, 0.85f, 1});
      break;
    case 1:  // gun: body, barrel, grip
      c.Rect(18, 34, 62, 52, dark);
      c.Rect(20, 36, 60, 50, ink);
      c.Rect(60, 38, 84, 46, dark);
      c.Rect(24, 50, 38, 74, dark);
      // Starts at 50, where the body's fill ends, so it covers the dark rim there and joins grip
      // to body.
      c.Rect(26, 50, 36, 72, ink);
      break;
    case 3:  // knife: blade, guard, handle
      c.Rect(44, 14, 52, 58, Color{0.88f, 0.9f, 0.95f, 1});
      c.Rect(46, 10, 50, 16, Color{0.88f, 0.9f, 0.95f, 1});
      c.Rect(34, 58, 62, 63, dark);
      c.Rect(43, 63, 53, 84, ink);
      break;
    case 4:  // tank: tracks, hull, turret and barrel
      c.Rect(14, 62, 82, 76, Color{0.18f, 0.18f, 0.2f, 1});
      c.Rect(18, 48, 78, 62, ink);
      c.Rect(32, 36, 60, 48, dark);
      c.Rect(60, 40, 86, 44, dark);
      break;
    // Kind 2 lands here, and so does any number without its own case.
    default:  // prop launcher: a tube and its ball
      c.Rect(16, 40, 60, 60, dark);
      c.Rect(18, 42, 58, 58, ink);
      c.Disc(72, 50, 13, dark);
      c.Disc(72, 50, 11, Color{1, 0.35f, 0.3f, 1});
      break;
  }
  return c.Take("weapon icon");
}

namespace {

// A repeatable hash of a pixel or tile, 0..1: the same picture on every run.
float Hash(int x, int y, int salt) {
  // Unsigned arithmetic wraps on overflow by definition, which the hash relies on. A different
  // salt gives an unrelated pattern for the same x and y.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Value noise, smooth between the corners of a `cell`-pixel lattice that wraps at `size`.
float Noise(int x, int y, int cell, int size, int salt) {
  // `size` should be a multiple of `cell` for a seamless wrap, and `cell` must not exceed `size`,
  // or n is 0 and the modulo below divides by zero. With cell 32 and size 256, n is 8: at x = 255
  // the right-hand corner is 8, which wraps to 0.
  int n = size / cell;
  int cx = x / cell, cy = y / cell;
  float fx = static_cast<float>(x % cell) / static_cast<float>(cell), fy = static_cast<float>(y % cell) / static_cast<float>(cell);
  auto at = [&](int i, int j) { return Hash((i % n + n) % n, (j % n + n) % n, salt); };
  // Smoothstep weights flatten out at both ends, so no crease shows along the lattice lines.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
  float bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
  return top + (bottom - top) * sy;
}

Color Scale(Color c, float f) { return Shade(c, f); }

}  // namespace

std::shared_ptr<engine::Texture> GrassFloorTexture() {
  // An even tile count keeps the checkerboard alternating where the texture repeats.
  constexpr int kSize = 256, kTiles = 4;
  const Color light{0.5f, 0.76f, 0.4f, 1}, dark{0.43f, 0.68f, 0.35f, 1};
  std::vector<Rgba8> pixels(static_cast<size_t>(kSize * kSize));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int tx = x * kTiles / kSize, ty = y * kTiles / kSize;
      Color base = (tx + ty) % 2 ? light : dark;
      // Each tile its own shade, patches of darker and lighter grass, a few blades' speckle.
      float tile = 0.94f + 0.12f * Hash(tx, ty, 1);
      float patches = 0.9f + 0.2f * Noise(x, y, 32, kSize, 2);
      float speckle = 0.95f + 0.1f * Hash(x, y, 3);
      int ex = x % (kSize / kTiles), ey = y % (kSize / kTiles);
      // Darkens only the first row and column of each 64-pixel tile, so neighbours share a single
      // one-pixel line.
      float seam = (ex < 1 || ey < 1) ? 0.88f : 1.0f;
      pixels[static_cast<size_t>(y * kSize + x)] = engine::ToRgba8(Scale(base, tile * patches * speckle * seam));
    }
  return engine::Texture::FromPixels(kSize, kSize, std::move(pixels), "grass floor");
}

std::shared_ptr<engine::Texture> BrickWallTexture(Color brick) {
  constexpr int kSize = 128, kRows = 8, kPerRow = 4;
  const Color mortar = Shade(brick, 0.62f);
  std::vector<Rgba8> pixels(static_cast<size_t>(kSize * kSize));
  const int rowH = kSize / kRows, brickW = kSize / kPerRow;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int row = y / rowH;
      // Odd rows move by half a brick, 16 pixels.
      int shifted = x + (row % 2) * brickW / 2;
      // The modulo gives both halves of a brick cut by the texture's edge the same tint: in row 1,
      // x = 120 shifts to 136, column 4, which wraps to 0, the column of x = 0.
      int col = (shifted / brickW) % kPerRow;
      bool joint = y % rowH < 2 || shifted % brickW < 2;
      float tint = 0.86f + 0.24f * Hash(col, row, 5);
      float grain = 0.93f + 0.14f * Noise(x, y, 8, kSize, 6);
      Color c = joint ? mortar : Scale(brick, tint * grain);
      pixels[static_cast<size_t>(y * kSize + x)] = engine::ToRgba8(c);
    }
  return engine::Texture::FromPixels(kSize, kSize, std::move(pixels), "brick wall");
}

}  // namespace content::game_scene
