#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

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
