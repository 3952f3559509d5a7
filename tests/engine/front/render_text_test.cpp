#include <gtest/gtest.h>

#include <map>

#include "engine/render/painter2d.h"
#include "engine/render/text.h"

using namespace engine;

namespace {

TEST(Utf8, DecodesAndReplacesBadBytes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::u32string want;
  };
  const Case cases[] = {
      {"ascii", "Hi!", U"Hi!"},
      {"chinese", "支付成功", U"支付成功"},
      {"lone continuation", "a\x80z", U"a\uFFFDz"},
      {"cut short", "a\xE6\x94", U"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  std::vector<char32_t> out;
  for (const Case& c : cases) {
    DecodeUtf8(c.bytes, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.want) << c.label;
  }
}

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FontAtlas::Get().available()) GTEST_SKIP() << "no fonts installed";
  }
  FontAtlas& atlas() { return FontAtlas::Get(); }
};

TEST_F(Fonts, LatinAndChineseFacesAreFound) {
  EXPECT_TRUE(atlas().HasGlyph(U'A'));
  EXPECT_TRUE(atlas().HasGlyph(U'支'));
  EXPECT_GE(atlas().facePaths().size(), 2u);
}

TEST_F(Fonts, MeasureGrowsWithTextAndSize) {
  Vec2 a = atlas().Measure("a", 24), ab = atlas().Measure("ab", 24), big = atlas().Measure("ab", 48);
  EXPECT_GT(a.x, 0);
  EXPECT_GT(ab.x, a.x);
  EXPECT_NEAR(big.x, ab.x * 2, ab.x * 0.25f);
  EXPECT_GT(big.y, ab.y);
  Vec2 cn = atlas().Measure("支付成功", 24);
  EXPECT_GT(cn.x, 24 * 3.5f);  // full-width characters
  EXPECT_EQ(atlas().Measure("", 24).x, 0);
  Vec2 twoLines = atlas().Measure("a\nb", 24);
  EXPECT_NEAR(twoLines.y, ab.y + atlas().LineHeight(24), 1.0f);
}

TEST_F(Fonts, WrapsAtSpacesOrBetweenChineseCharactersWithinTheBox) {
  struct Case {
    const char* label;
    const char* text;
  };
  for (const Case& c : {Case{"english", "the quick brown fox jumps over the lazy dog"}, Case{"chinese", "支付成功支付成功支付成功支付成功"}}) {
    TextStyle style;
    style.pixelSize = 20;
    TextLayout layout;
    atlas().Layout(c.text, style, {120, 400}, layout);
    EXPECT_GT(layout.lines, 2) << c.label;
    EXPECT_LE(layout.size.x, 120.5f) << c.label;
    for (const GlyphQuad& g : layout.glyphs) EXPECT_LE(g.max.x, 121.0f) << c.label;
    TextStyle noWrap = style;
    noWrap.wrap = false;
    atlas().Layout(c.text, noWrap, {120, 400}, layout);
    EXPECT_EQ(layout.lines, 1) << c.label;
  }
}

TEST_F(Fonts, AlignmentPlacesTheBlockInTheBox) {
  TextStyle style;
  style.pixelSize = 20;
  style.alignment = TextAnchor::MiddleCenter;
  TextLayout layout;
  atlas().Layout("Hello", style, {300, 100}, layout);
  ASSERT_FALSE(layout.glyphs.empty());
  float left = layout.glyphs.front().min.x, right = layout.glyphs.back().max.x;
  EXPECT_NEAR((left + right) * 0.5f, 150.0f, 4.0f);
  float top = 1e9f, bottom = -1e9f;
  for (const GlyphQuad& g : layout.glyphs) {
    top = std::min(top, g.min.y);
    bottom = std::max(bottom, g.max.y);
  }
  EXPECT_NEAR((top + bottom) * 0.5f, 50.0f, 6.0f);
  style.alignment = TextAnchor::LowerRight;
  atlas().Layout("Hello", style, {300, 100}, layout);
  EXPECT_NEAR(layout.glyphs.back().max.x, 300.0f, 3.0f);
}

TEST_F(Fonts, RightAlignedWrappedLinesEndAtTheRightEdge) {
  TextStyle style;
  style.pixelSize = 20;
  style.alignment = TextAnchor::UpperRight;
  TextLayout layout;
  atlas().Layout("aaaa bbbb cccc dddd eeee", style, {110, 400}, layout);
  ASSERT_GT(layout.lines, 2);
  // The rightmost ink of each line (lines are 20-odd pixels apart).
  std::map<int, float> rightmost;
  for (const GlyphQuad& g : layout.glyphs) {
    int line = static_cast<int>(g.max.y / atlas().LineHeight(20));
    rightmost[line] = std::max(rightmost[line], g.max.x);
  }
  ASSERT_EQ(static_cast<int>(rightmost.size()), layout.lines);
  for (auto [line, x] : rightmost) EXPECT_NEAR(x, 110.0f, 3.0f) << "line " << line;
}

TEST_F(Fonts, GlyphUvsPointAtInkInTheAtlas) {
  TextLayout layout;
  atlas().Layout("W支", {}, {0, 0}, layout);
  ASSERT_EQ(layout.glyphs.size(), 2u);
  const auto& tex = atlas().texture();
  for (const GlyphQuad& g : layout.glyphs) {
    int inked = 0;
    for (int y = static_cast<int>(g.uvMin.y * tex->height()); y < static_cast<int>(g.uvMax.y * tex->height()); ++y)
      for (int x = static_cast<int>(g.uvMin.x * tex->width()); x < static_cast<int>(g.uvMax.x * tex->width()); ++x)
        inked += tex->GetPixel(x, y).a > 128;
    EXPECT_GT(inked, 10);
  }
}

TEST_F(Fonts, PainterBatchesTextWithPlainRectsAndSplitsForPictures) {
  Painter2D p;
  p.Rect({0, 0}, {100, 40}, {0, 0, 0, 0.5f});
  p.Text("支付成功 OK", {0, 0}, {100, 40}, {}, Color::White());
  p.Rect({0, 50}, {10, 60}, Color::White());
  EXPECT_EQ(p.batches().size(), 1u);
  p.Rect({0, 0}, {10, 10}, Color::White(), Texture::Coin(16));
  p.Rect({20, 0}, {30, 10}, Color::White());
  EXPECT_EQ(p.batches().size(), 3u);
  // A rect, six inked glyphs and another rect in the first batch.
  EXPECT_EQ(p.batches()[0].indexCount, (1 + 6 + 1) * 6u);
  p.Clear();
  EXPECT_TRUE(p.batches().empty());
  EXPECT_TRUE(p.vertices().empty());
}

TEST(Painter2D, InvisibleOrEmptyShapesAddNothing) {
  Painter2D p;
  p.Rect({10, 10}, {5, 20}, Color::White());
  p.Rect({0, 0}, {5, 5}, {1, 1, 1, 0});
  const Vec2 two[] = {{0, 0}, {1, 1}};
  p.Polygon(two, {}, Color::White());
  EXPECT_TRUE(p.batches().empty());
  const Vec2 tri[] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
  p.Polygon(tri, {}, Color::White());
  ASSERT_EQ(p.batches().size(), 1u);
  EXPECT_EQ(p.batches()[0].indexCount, 6u);
}

// A text cut by a clip (a scroll view's viewport) keeps only the parts of its glyphs inside the
// clip, with the uvs cut in proportion; glyphs wholly outside are dropped.
TEST(Painter2DText, GlyphsAreCutToTheClip) {
  if (!FontAtlas::Get().available()) GTEST_SKIP() << "no font installed";
  TextStyle style;
  style.pixelSize = 20;
  Painter2D whole;
  whole.Text("line one\nline two\nline three", {0, 0}, {300, 200}, style, Color::White());
  Painter2D cut;
  const Painter2D::Clip clip{{0, 10}, {300, 40}};
  cut.Text("line one\nline two\nline three", {0, 0}, {300, 200}, style, Color::White(), clip);
  ASSERT_GT(whole.vertices().size(), cut.vertices().size()) << "the third line lies below the clip";
  ASSERT_FALSE(cut.vertices().empty());
  for (const Vertex2D& v : cut.vertices()) {
    EXPECT_GE(v.position.y, clip.min.y);
    EXPECT_LE(v.position.y, clip.max.y);
  }
  // The first glyph ("l", cut at its top) shows the lower part of its picture only: its top
  // corner moves down to the clip and its top uv with it; its bottom corner stays.
  ASSERT_LT(whole.vertices()[0].position.y, clip.min.y);
  EXPECT_FLOAT_EQ(cut.vertices()[0].position.y, clip.min.y);
  EXPECT_GT(cut.vertices()[0].uv.y, whole.vertices()[0].uv.y);
  EXPECT_FLOAT_EQ(cut.vertices()[2].uv.y, whole.vertices()[2].uv.y);
  EXPECT_FLOAT_EQ(cut.vertices()[2].position.y, whole.vertices()[2].position.y);
}

// Wrapped Chinese text never starts a line with a comma or a closing mark and never ends one
// with an opening mark: the character beside it moves to the next line with it.
TEST(TextLayout, ChinesePunctuationStaysWithItsCharacter) {
  if (!FontAtlas::Get().available() || !FontAtlas::Get().HasGlyph(U'字')) GTEST_SKIP() << "no CJK font installed";
  TextStyle style;
  style.pixelSize = 20;
  const float em = FontAtlas::Get().Measure("字", 20).x;
  struct Case {
    const char* text;
    int lines;  // with room for four characters a line
  } cases[] = {
      {"一二三四五", 2},     // a plain break after four
      {"一二三四、五", 2},   // "、" would start line two: "四、" go down together
      {"一二三《四》", 2},   // "《" would end line one: it goes down with "四"
  };
  for (const Case& c : cases) {
    TextLayout layout;
    FontAtlas::Get().Layout(c.text, style, {em * 4.5f, 400}, layout);
    EXPECT_EQ(layout.lines, c.lines) << c.text;
  }
  // Where the lines broke: count the glyphs on the first line.
  auto firstLineGlyphs = [&](const char* text) {
    TextLayout layout;
    FontAtlas::Get().Layout(text, style, {em * 4.5f, 400}, layout);
    float top = 1e9f;
    for (const GlyphQuad& g : layout.glyphs) top = std::min(top, g.min.y);
    int n = 0;
    for (const GlyphQuad& g : layout.glyphs) n += g.min.y < top + em * 0.6f;
    return n;
  };
  EXPECT_EQ(firstLineGlyphs("一二三四五"), 4);
  EXPECT_EQ(firstLineGlyphs("一二三四、五"), 3);
  EXPECT_EQ(firstLineGlyphs("一二三《四》"), 3);
}

}  // namespace
