#pragma once
// Textures are CPU-side RGBA8 pictures shared by materials (std::shared_ptr). The drawing backend
// uploads them on first use and again when their version changes; headless runs never upload.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};
Rgba8 ToRgba8(Color c);
Color ToColor(Rgba8 p);

class Texture {
 public:
  // An opaque white texture of the given size.
  Texture(int width, int height, std::string name = "Texture");
  // Takes `pixels` (width * height entries, top row first); a wrong size gives a 1x1 magenta
  // texture and a log line.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<Rgba8> pixels,
                                             std::string name = "Texture");
  // Decodes PNG / JPEG bytes (stb_image); bad data gives nullptr and a log line.
  static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes, std::string name = "Texture");
  // Reads only the size from PNG / JPEG bytes, without decoding: false when it is no picture.
  static bool ReadSize(std::span<const uint8_t> bytes, int& width, int& height);

  // --- textures made by code ---
  // `cells` x `cells` squares of a and b.
  static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
  // From `top` (row 0) to `bottom`.
  static std::shared_ptr<Texture> Gradient(int width, int height, Color top, Color bottom);
  // A filled disc of `color` on transparent, with a soft edge `softness` (0..1 of the radius).
  static std::shared_ptr<Texture> Circle(int size, Color color, float softness = 0.1f);
  // A golden coin face with a rim and a raised centre mark.
  static std::shared_ptr<Texture> Coin(int size);
  // Soft round spot, white with alpha falling off from the centre: the default particle.
  static std::shared_ptr<Texture> SoftSpot(int size);
  // 1x1 opaque white, shared.
  static const std::shared_ptr<Texture>& White();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  std::span<const Rgba8> pixels() const { return pixels_; }
  Rgba8 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Rgba8 p);  // out of range: ignored
  // Replaces all pixels (same size required; returns false otherwise).
  bool SetPixels(std::span<const Rgba8> pixels);

  TextureWrap wrap() const { return wrap_; }
  void SetWrap(TextureWrap w) { wrap_ = w; ++version_; }
  TextureFilter filter() const { return filter_; }
  void SetFilter(TextureFilter f) { filter_ = f; ++version_; }

  // Bumped on every change, so the backend knows when to upload again.
  uint32_t version() const { return version_; }
  // Unique for the life of the process; keys GPU caches.
  uint64_t serial() const { return serial_; }

 private:
  int width_, height_;
  std::string name_;
  std::vector<Rgba8> pixels_;
  TextureWrap wrap_ = TextureWrap::Repeat;
  TextureFilter filter_ = TextureFilter::Linear;
  uint32_t version_ = 1;
  uint64_t serial_;
};

}  // namespace engine
