#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
// Pictures come from the network too: refuse sizes no phone texture has before allocating.
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
// The decoder copies zero bytes from or into a null buffer for an empty data chunk (a legal
// PNG): undefined behaviour. Its copies go through one that skips empty ones.
namespace {
void* CopyBytes(void* to, const void* from, size_t n) { return n == 0 ? to : std::memcpy(to, from, n); }
}  // namespace
#define memcpy CopyBytes
#include <stb/stb_image.h>
#undef memcpy
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

uint64_t NextTextureSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

}  // namespace

Rgba8 ToRgba8(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color ToColor(Rgba8 p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

Texture::Texture(int width, int height, std::string name)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      name_(std::move(name)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), Rgba8{255, 255, 255, 255}),
      serial_(NextTextureSerial()) {}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<Rgba8> pixels, std::string name) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    Log::Error("Texture ", name, ": ", pixels.size(), " pixels do not fill ", width, "x", height);
    auto bad = std::make_shared<Texture>(1, 1, std::move(name));
    bad->SetPixel(0, 0, {255, 0, 255, 255});
    return bad;
  }
  auto t = std::make_shared<Texture>(width, height, std::move(name));
  t->pixels_ = std::move(pixels);
  return t;
}

namespace {

// A PNG whose chunk claims more bytes than the data holds is refused before decoding: the
// decoder would first grow its buffer to the claimed size (gigabytes from a few bytes).
bool PngChunksFit(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return true;  // not a PNG
  size_t at = sizeof kSignature;
  // A chunk whose length and type are there is sized by its claim, even when the data ends
  // before its check sum.
  while (bytes.size() - at >= 8) {
    const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) | (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length > bytes.size() - at - 8) return false;
    if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
    if (length + 12 > bytes.size() - at) return true;  // only the check sum is cut short
    at += 12 + length;
  }
  return true;  // cut short: the decoder says so itself
}

uint8_t ByteAt(std::span<const uint8_t> bytes, size_t at) { return at < bytes.size() ? bytes[at] : 0; }

// A JPEG Huffman table of more than 256 codes is refused before the decoder reads it: it
// writes the codes into tables of 256 without counting (memory corruption from a few bytes).
// The walk visits every marker the decoder could read, the ones between scans included.
bool JpegTablesFit(std::span<const uint8_t> bytes) {
  // The decoder takes fill bytes (0xFF) before the start marker too.
  size_t start = 0;
  while (start < bytes.size() && bytes[start] == 0xFF) ++start;
  if (start == 0 || start >= bytes.size() || bytes[start] != 0xD8) return true;  // not a JPEG
  size_t at = start + 1;
  while (at + 1 < bytes.size()) {
    const uint8_t marker = bytes[at + 1];
    if (bytes[at] != 0xFF || marker == 0xFF) {  // scan data, or a fill byte
      ++at;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // a stuffed byte or a marker without a length
      continue;
    }
    if (marker == 0xD9) return true;  // end of picture
    const size_t length = (size_t{ByteAt(bytes, at + 2)} << 8) | ByteAt(bytes, at + 3);
    if (marker == 0xC4) {
      // Tables one after another, as the decoder reads them: a class byte, 16 counts, the codes.
      size_t table = at + 4;
      for (long left = static_cast<long>(length) - 2; left > 0;) {
        size_t codes = 0;
        for (size_t i = 0; i < 16; ++i) codes += ByteAt(bytes, table + 1 + i);
        if (codes > 256) return false;
        left -= static_cast<long>(17 + codes);
        table += 17 + codes;
      }
    }
    at += 2 + length;
  }
  return true;
}

// What the decoder must not be given at all; `why` says what is wrong.
bool DecoderSafe(std::span<const uint8_t> bytes, const char*& why) {
  if (!PngChunksFit(bytes)) {
    why = "a PNG chunk runs past the end of the data";
    return false;
  }
  if (!JpegTablesFit(bytes)) {
    why = "a JPEG Huffman table holds more than 256 codes";
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Log::Error("Texture ", name, ": no picture data");
    return nullptr;
  }
  if (const char* why = nullptr; !DecoderSafe(bytes, why)) {
    Log::Error("Texture ", name, ": cannot decode picture (", why, ")");
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("Texture ", name, ": cannot decode picture (", stbi_failure_reason(), ")");
    return nullptr;
  }
  std::vector<Rgba8> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  std::memcpy(pixels.data(), data, pixels.size() * sizeof(Rgba8));
  stbi_image_free(data);
  return FromPixels(w, h, std::move(pixels), std::move(name));
}

bool Texture::ReadSize(std::span<const uint8_t> bytes, int& width, int& height) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  if (const char* why = nullptr; !DecoderSafe(bytes, why)) return false;
  int channels = 0;
  return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 1;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
  auto t = std::make_shared<Texture>(size, size, "Checker");
  int cell = std::max(1, t->width() / std::max(1, cells));
  Rgba8 pa = ToRgba8(a), pb = ToRgba8(b);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) t->pixels_[static_cast<size_t>(y * t->width() + x)] = ((x / cell + y / cell) % 2) ? pb : pa;
  return t;
}

std::shared_ptr<Texture> Texture::Gradient(int width, int height, Color top, Color bottom) {
  auto t = std::make_shared<Texture>(width, height, "Gradient");
  for (int y = 0; y < t->height(); ++y) {
    float k = t->height() > 1 ? static_cast<float>(y) / static_cast<float>(t->height() - 1) : 0.0f;
    Rgba8 p = ToRgba8(Lerp(top, bottom, k));
    for (int x = 0; x < t->width(); ++x) t->pixels_[static_cast<size_t>(y * t->width() + x)] = p;
  }
  return t;
}

std::shared_ptr<Texture> Texture::Circle(int size, Color color, float softness) {
  auto t = std::make_shared<Texture>(size, size, "Circle");
  float r = t->width() * 0.5f;
  float soft = std::max(softness, 1.0f / r);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
      float d = std::sqrt(dx * dx + dy * dy);
      Color c = color;
      c.a *= 1.0f - SmoothStep(1.0f - soft, 1.0f, d);
      t->pixels_[static_cast<size_t>(y * t->width() + x)] = ToRgba8(c);
    }
  t->SetWrap(TextureWrap::Clamp);
  return t;
}

std::shared_ptr<Texture> Texture::Coin(int size) {
  auto t = std::make_shared<Texture>(size, size, "Coin");
  float r = t->width() * 0.5f;
  const Color rim{0.78f, 0.55f, 0.08f, 1}, face{1.0f, 0.80f, 0.20f, 1}, mark{1.0f, 0.93f, 0.55f, 1};
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
      float d = std::sqrt(dx * dx + dy * dy);
      Color c = d > 0.82f ? rim : face;
      // A raised diamond in the middle, lit from the top left.
      if (std::abs(dx) + std::abs(dy) < 0.38f) c = (dx + dy < 0) ? mark : Lerp(face, rim, 0.4f);
      c.a = 1.0f - SmoothStep(0.94f, 1.0f, d);
      t->pixels_[static_cast<size_t>(y * t->width() + x)] = ToRgba8(c);
    }
  t->SetWrap(TextureWrap::Clamp);
  return t;
}

std::shared_ptr<Texture> Texture::SoftSpot(int size) {
  auto t = std::make_shared<Texture>(size, size, "SoftSpot");
  float r = t->width() * 0.5f;
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
      float d = Clamp01(std::sqrt(dx * dx + dy * dy));
      float a = (1.0f - d) * (1.0f - d);
      t->pixels_[static_cast<size_t>(y * t->width() + x)] = {255, 255, 255, ToByte(a)};
    }
  t->SetWrap(TextureWrap::Clamp);
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, "White");
  return white;
}

Rgba8 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<size_t>(y * width_ + x)];
}

void Texture::SetPixel(int x, int y, Rgba8 p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y * width_ + x)] = p;
  ++version_;
}

bool Texture::SetPixels(std::span<const Rgba8> pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Warning("Texture ", name_, ": SetPixels with ", pixels.size(), " pixels for ", width_, "x", height_);
    return false;
  }
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  ++version_;
  return true;
}

}  // namespace engine
