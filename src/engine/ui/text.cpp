/*
 * Measures UTF-8 text, picks a font size that fits and hands the label to the painter. The layout
 * queries and FittedFontSize share MeasureText, which asks the font atlas and falls back to the
 * fixed metric. Paint turns the fitted size from canvas units into screen pixels. Sizes are worked
 * out anew on each call, so a changed text or rectangle needs no invalidation.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace engine {

namespace {

// Decodes one UTF-8 sequence at `i`, advancing it; bad bytes become U+FFFD.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // The leading bits tell how many bytes follow: 0xE4 starts a three-byte sequence, so extra is 2.
  // A stray continuation byte gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      // The offending byte is not consumed: after 0xE4 followed by 'A', the next call starts at
      // 'A'.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// The real fonts when there are any, else the fixed metric.
TextMetrics::Result MeasureText(std::string_view text, int size, float wrapWidth, float lineSpacing) {
  FontAtlas& atlas = FontAtlas::Get();
  // Empty text and sizes of zero or less also go to the fixed metric, which answers them with zero
  // lines.
  if (text.empty() || size <= 0 || !atlas.available())
    return TextMetrics::Measure(text, static_cast<float>(size), wrapWidth, lineSpacing);
  static thread_local TextLayout layout;  // reused: no allocation per query once warm
  TextStyle style;
  style.pixelSize = size;
  style.wrap = wrapWidth > 0;
  style.lineSpacing = lineSpacing;
  atlas.Layout(text, style, {std::max(wrapWidth, 0.0f), 0}, layout);
  return {layout.size, layout.lines};
}

float WrapWidth(const Text& t) {
  // A width of 0 means no wrapping, which is also the result without a RectTransform.
  if (!t.wrap) return 0;
  auto* rt = t.GetComponent<RectTransform>();
  return rt ? rt->rect().width : 0;
}

}  // namespace

bool TextMetrics::IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

float TextMetrics::Advance(char32_t c, float px) {
  if (c == ' ') return px * 0.25f;
  if (c == '\t') return px;
  return IsWide(c) ? px : px * 0.5f;
}

TextMetrics::Result TextMetrics::Measure(std::string_view s, float px, float wrapWidth, float lineSpacing) {
  Result r;
  if (s.empty() || px <= 0) return r;
  int lines = 1;
  // lineW is the current line's width, wordW the part of it since the last place where it may
  // break, maxW the widest line so far.
  float lineW = 0, wordW = 0, maxW = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t c = NextCodepoint(s, i);
    if (c == '\r') continue;
    if (c == '\n') {
      maxW = std::max(maxW, lineW);
      ++lines;
      lineW = wordW = 0;
      continue;
    }
    float a = Advance(c, px);
    bool breakAfter = c == ' ' || IsWide(c);
    // The test for lineW > 0 lets a character wider than the limit stand alone on a line.
    if (wrapWidth > 0 && lineW > 0 && lineW + a > wrapWidth) {
      if (c == ' ') {  // the space ends the line
        maxW = std::max(maxW, lineW);
        ++lines;
        lineW = wordW = 0;
        continue;
      }
      // When wordW has reached lineW the line is one unbroken word, so it is split here.
      if (IsWide(c) || wordW >= lineW) {  // break before this character
        maxW = std::max(maxW, lineW);
        ++lines;
        lineW = 0;
        wordW = 0;
      } else {  // carry the unfinished word onto the next line
        // "ab cd" at 10 pixels and a wrap width of 20: at 'd' the line is 17.5 wide, the word 5,
        // so 12.5 is recorded and 'c' moves down.
        maxW = std::max(maxW, lineW - wordW);
        ++lines;
        lineW = wordW;
      }
    }
    lineW += a;
    wordW = breakAfter ? 0 : wordW + a;
  }
  maxW = std::max(maxW, lineW);
  r.lines = lines;
  r.size = {maxW, lines * px * 1.2f * lineSpacing};
  return r;
}

float Text::preferredWidth() const { return MeasureText(text, fontSize, 0, lineSpacing).size.x; }

float Text::preferredHeight() const { return MeasureText(text, fontSize, WrapWidth(*this), lineSpacing).size.y; }

int Text::lineCount() const { return MeasureText(text, fontSize, WrapWidth(*this), lineSpacing).lines; }

int Text::FittedFontSize() const {
  if (!bestFit) return fontSize;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return fontSize;
  UiRect box = rt->rect();
  // Steps down by one, so a fontSize of 20 with a minimum of 10 tries 20 to 11 and then settles
  // for 10 unmeasured.
  for (int size = fontSize; size > bestFitMin; --size) {
    auto m = MeasureText(text, size, wrap ? box.width : 0, lineSpacing);
    if (m.size.y <= box.height && (wrap || m.size.x <= box.width)) return size;
  }
  // A fontSize already below bestFitMin is kept, not enlarged.
  return std::min(fontSize, bestFitMin);
}

void Text::Paint(UiPainter& painter, const UiPlacement& placement, const UiRect& clip) const {
  if (text.empty()) return;
  UiRect box = placement.screenRect();
  if (box.Intersect(clip).empty()) return;
  TextStyle style;
  // A size of 14 at scale 1.5 becomes 21 pixels; the absolute value keeps mirrored labels
  // positive.
  style.pixelSize = std::max(1, static_cast<int>(std::lround(FittedFontSize() * std::abs(placement.scale.y))));
  style.alignment = alignment;
  style.wrap = wrap;
  style.lineSpacing = lineSpacing;
  // Glyphs are cut to the clip (a mask such as a scroll view's viewport), also where they run
  // past the text's own box.
  painter.LabelClipped(text, box.min(), box.max(), style, drawColor(), clip.min(), clip.max());
}

}  // namespace engine
