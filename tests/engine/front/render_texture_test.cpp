#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Texture, PngRoundTripKeepsEveryPixel) {
  auto checker = Texture::Checker(16, 4, {1, 0, 0, 1}, {0, 0, 1, 0.5f});
  std::string path = std::string(ARENA_BINARY_DIR) + "/render_texture_test.png";
  ASSERT_TRUE(WritePng(path, checker->width(), checker->height(), checker->pixels()));
  auto back = Texture::Decode(ReadFile(path), "back");
  std::remove(path.c_str());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width(), 16);
  ASSERT_EQ(back->height(), 16);
  EXPECT_TRUE(std::equal(back->pixels().begin(), back->pixels().end(), checker->pixels().begin()));
  EXPECT_EQ(back->GetPixel(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(back->GetPixel(4, 0), (Rgba8{0, 0, 255, 128}));
}

TEST(Texture, BadPictureDataGivesNullAndALogLine) {
  LogCapture log;
  const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  EXPECT_EQ(Texture::Decode(junk, "junk"), nullptr);
  EXPECT_EQ(Texture::Decode({}, "empty"), nullptr);
  EXPECT_TRUE(log.Contains("junk"));
  EXPECT_TRUE(log.Contains("empty"));
}

// A 3 by 2 red PNG whose first data chunk is empty (allowed, and found by fuzzing: the decoder
// used to copy zero bytes into a buffer it had not made yet).
TEST(Texture, APngWithAnEmptyFirstDataChunkDecodes) {
  const uint8_t png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00,
      0x00, 0x49, 0x44, 0x41, 0x54, 0x35, 0xaf, 0x06, 0x1e, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0,
      0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  auto picture = Texture::Decode(png, "empty chunk");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 3);
  EXPECT_EQ(picture->height(), 2);
  EXPECT_EQ(picture->GetPixel(2, 1), (Rgba8{255, 0, 0, 255}));
}

// Pictures whose chunks claim gigabytes (found by fuzzing: the decoder grew its buffer to 2 GiB
// before finding the data missing) are refused before decoding: a chunk longer than the data,
// and a last chunk whose length and type are there but whose data stops short.
TEST(Texture, APngChunkLongerThanTheDataIsRefusedBeforeDecoding) {
  const std::vector<uint8_t> longChunk = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x66, 0x9d, 0x74,
      0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x1f, 0xf5, 0x72, 0xb0, 0xb9, 0xb9, 0x00, 0x04, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0xf6,
      0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0xf6, 0x49, 0x45, 0x4a, 0x44, 0x23, 0x42, 0x60, 0x82,
  };
  const std::vector<uint8_t> cutLastChunk = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66,
      0x1a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x35, 0xaf, 0x06, 0x1e, 0x00, 0x00, 0x00,
      0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x00, 0x02, 0x08, 0x89, 0x1f, 0x86, 0xe0, 0x6f,
      0xc6, 0xff, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x60, 0x00, 0x00, 0x00, 0x49, 0x44,
      0x41, 0x54, 0xae, 0x42,
  };
  for (const auto& [png, name] : {std::pair{longChunk, "long chunk"}, std::pair{cutLastChunk, "cut chunk"}}) {
    LogCapture log;
    EXPECT_EQ(Texture::Decode(png, name), nullptr) << name;
    EXPECT_TRUE(log.Contains(std::string("Texture ") + name +
                             ": cannot decode picture (a PNG chunk runs past the end of the data)"))
        << name;
  }
}

// A JPEG whose Huffman table counts 2000 codes (found by fuzzing: the decoder wrote them past
// its 256-entry tables, already while reading the size): refused by both readers.
TEST(Texture, AJpegHuffmanTableOfMoreThan256CodesIsRefused) {
  LogCapture log;
  std::vector<uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xc4, 0x4e, 0xc4, 0x00};
  jpeg.insert(jpeg.end(), 16, 0x6e);  // 16 counts of 110
  jpeg.insert(jpeg.end(), 64, 0x26);
  int w = 0, h = 0;
  EXPECT_FALSE(Texture::ReadSize(jpeg, w, h));
  EXPECT_EQ(Texture::Decode(jpeg, "codes"), nullptr);
  EXPECT_TRUE(log.Contains("Texture codes: cannot decode picture (a JPEG Huffman table holds more than 256 codes)"));
  // Also behind fill bytes before the start marker, which the decoder skips.
  jpeg.insert(jpeg.begin(), 3, 0xff);
  EXPECT_FALSE(Texture::ReadSize(jpeg, w, h));
  EXPECT_EQ(Texture::Decode(jpeg, "filled"), nullptr);
}

TEST(Texture, WrongPixelCountGivesAMagentaDotAndSetPixelsKeepsTheOldOnes) {
  LogCapture log;
  auto bad = Texture::FromPixels(4, 4, std::vector<Rgba8>(3), "short");
  EXPECT_EQ(bad->width(), 1);
  EXPECT_EQ(bad->GetPixel(0, 0), (Rgba8{255, 0, 255, 255}));
  EXPECT_TRUE(log.Contains("short"));
  Texture t(2, 2);
  uint32_t v = t.version();
  std::vector<Rgba8> three(3);
  EXPECT_FALSE(t.SetPixels(three));
  EXPECT_EQ(t.GetPixel(1, 1), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(t.version(), v);
  t.SetPixel(5, 5, {});  // out of range: ignored
  t.SetPixel(1, 1, {1, 2, 3, 4});
  EXPECT_EQ(t.GetPixel(1, 1), (Rgba8{1, 2, 3, 4}));
  EXPECT_GT(t.version(), v);
}

TEST(Texture, MadeByCodeHaveTheirShapes) {
  auto circle = Texture::Circle(32, {1, 1, 0, 1});
  EXPECT_EQ(circle->GetPixel(16, 16).a, 255);
  EXPECT_EQ(circle->GetPixel(0, 0).a, 0);
  auto spot = Texture::SoftSpot(32);
  EXPECT_GT(spot->GetPixel(16, 16).a, spot->GetPixel(16, 4).a);
  auto gradient = Texture::Gradient(2, 3, {1, 1, 1, 1}, {0, 0, 0, 1});
  EXPECT_EQ(gradient->GetPixel(0, 0).r, 255);
  EXPECT_EQ(gradient->GetPixel(0, 2).r, 0);
  auto coin = Texture::Coin(32);
  Rgba8 c = coin->GetPixel(16, 4);
  EXPECT_GT(c.r, c.b);  // golden
  EXPECT_NE(Texture::White()->serial(), coin->serial());
}

TEST(Screenshot, RefusesAMismatchedSize) {
  LogCapture log;
  std::vector<Rgba8> px(10);
  EXPECT_FALSE(WritePng(std::string(ARENA_BINARY_DIR) + "/never.png", 4, 4, px));
  EXPECT_TRUE(log.Contains("do not fill"));
}

}  // namespace
