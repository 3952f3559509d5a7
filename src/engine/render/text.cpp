/*
 * Lays out UTF-8 text as textured quads, rasterising glyphs with SDL_ttf into one shared atlas as
 * they are first needed. Layout decodes the text, breaks it into lines, which also loads the
 * glyphs, and then places the quads in the box. Glyphs are cached by character and pixel size with
 * their place in atlas pixels, and texture coordinates are derived from the atlas width at layout
 * time. The public methods start the font library on demand where they need it. The caches and
 * scratch vectors are shared without locks, so calls must not overlap.
 */
#include "engine/render/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/font_source.h"

namespace engine {

// Malformed input never stops decoding: a bad byte gives one replacement character and decoding
// resumes at the next byte, so the valid text after it survives.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  constexpr char32_t kReplacement = 0xFFFD;
  size_t i = 0;
  while (i < text.size()) {
    auto b0 = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Strips the length bits from the lead byte; each continuation byte then adds six bits. For C3
    // A9, C3 leaves 3, and (3 << 6) | 0x29 is U+00E9.
    char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin holds the smallest value that needs each length, so C0 80, which decodes to 0 in two
    // bytes, is refused as overlong.
    if (!ok || cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

namespace {

constexpr int kAtlasStart = 1024;
constexpr int kAtlasMax = 2048;
constexpr int kWhiteBlock = 4;
constexpr int kMaxPixelSize = 160;

// Characters that allow a line break before them without a space; also covers kana, Hangul
// syllables and full-width forms.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// East Asian punctuation that never starts a line (closing marks, commas, full stops) and that
// never ends one (opening marks): a break next to them moves the neighbouring character along.
bool NeverStartsALine(char32_t c) {
  constexpr std::u32string_view kClosing = U"、。，．：；？！》」』）】〉”’";
  return kClosing.find(c) != std::u32string_view::npos;
}
bool NeverEndsALine(char32_t c) {
  constexpr std::u32string_view kOpening = U"《「『（【〈“‘";
  return kOpening.find(c) != std::u32string_view::npos;
}

}  // namespace

struct FontAtlas::Impl {
  struct Face {
    std::string path;
    int index = 0;
    std::unordered_map<int, TTF_Font*> sizes;
  };
  struct Glyph {
    float advance = 0;
    // Pixel rectangle relative to the pen position on the line's top; empty for spaces.
    Vec2 offset, size;
    // Kept in pixels, not as texture coordinates, so it stays valid when the atlas grows.
    int atlasX = 0, atlasY = 0;  // top left of the bitmap in the atlas
    bool hasBitmap = false;
  };

  bool initTried = false;
  bool ready = false;
  bool warnedMissing = false;
  Face faces[2];  // Latin, then CJK
  int faceCount = 0;
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::shared_ptr<Texture> atlas;
  // The packer fills rows from left to right: the next free x, the top of the current row, and the
  // height of its tallest entry so far.
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  std::vector<char32_t> codepoints;

  struct LineSpan {
    size_t first, last;  // [first, last) of codepoints
    float width;
  };
  std::vector<LineSpan> lines;
  TextLayout measureScratch;

  ~Impl() {
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (Face& f : faces)
      for (auto& [size, font] : f.sizes) TTF_CloseFont(font);
    if (ready) TTF_Quit();
  }

  void Init() {
    if (initTried) return;
    // Set before the work starts, so a failed start is neither retried nor logged again on each
    // call.
    initTried = true;
    // Made before SDL_ttf starts, so texture() and whiteUv() have an atlas to use even when no
    // font can be loaded.
    NewAtlas(kAtlasStart);
    if (TTF_Init() != 0) {
      Log::Error("Text: cannot start SDL_ttf: ", TTF_GetError());
      return;
    }
    ready = true;
    StartFontSource();
    std::string path;
    int index = 0;
    // A face that is not found takes no slot. If just the second search succeeds, that face sits
    // at index 0 and sets the line height and baseline.
    if (FindFont({"DejaVu Sans"}, U'A', path, index)) faces[faceCount++] = {path, index, {}};
    if (FindFont({"WenQuanYi Micro Hei", "Droid Sans Fallback", "Noto Sans CJK SC"}, 0x652F, path, index))
      faces[faceCount++] = {path, index, {}};
    if (faceCount == 0) Log::Error("Text: no font found (", kFontSourceHint, ")");
  }

  void NewAtlas(int size) {
    // Transparent pixels are white as well, so filtering at a glyph's edge fades the alpha without
    // darkening the colour.
    std::vector<Rgba8> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), Rgba8{255, 255, 255, 0});
    // An opaque corner block, which whiteUv() points at so that plain filled shapes can use the
    // same texture as text.
    for (int y = 0; y < kWhiteBlock; ++y)
      for (int x = 0; x < kWhiteBlock; ++x) pixels[static_cast<size_t>(y * size + x)].a = 255;
    atlas = Texture::FromPixels(size, size, std::move(pixels), "FontAtlas");
    atlas->SetWrap(TextureWrap::Clamp);
    // Packing starts to the right of the white block, and the first row is at least as tall as the
    // block plus a gap, so no glyph lands on it.
    shelfX = kWhiteBlock + 1;
    shelfY = 0;
    shelfHeight = kWhiteBlock + 1;
  }

  TTF_Font* Font(int face, int pixelSize) {
    Face& f = faces[face];
    if (auto it = f.sizes.find(pixelSize); it != f.sizes.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), pixelSize, f.index);
    if (!font) Log::Error("Text: cannot open ", f.path, ": ", TTF_GetError());
    // A failed open is stored as null too, so the error is logged once per size and callers must
    // check the result.
    f.sizes[pixelSize] = font;
    return font;
  }

  // The first face that has the character wins, so the second is used just for what the first
  // lacks. With no match it returns 0, and the first face then renders whatever it has for an
  // unknown character.
  int FaceFor(char32_t c, int pixelSize) {
    for (int i = 0; i < faceCount; ++i)
      if (TTF_Font* font = Font(i, pixelSize); font && TTF_GlyphIsProvided32(font, c)) return i;
    return 0;
  }

  float LineHeight(int pixelSize) {
    if (faceCount == 0) return static_cast<float>(pixelSize);
    TTF_Font* f = Font(0, pixelSize);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(pixelSize);
  }

  // Finds room for a w x h bitmap, growing (or, at the largest size, restarting) the atlas.
  bool Place(int w, int h, int& x, int& y) {
    // Three tries cover the worst case: the first may double the atlas, the second may restart it
    // at the largest size, and the third packs into the empty one.
    for (int attempt = 0; attempt < 3; ++attempt) {
      int size = atlas->width();
      if (shelfX + w + 1 > size) {
        shelfX = 0;
        shelfY += shelfHeight;
        shelfHeight = 0;
      }
      // Each entry reserves one extra pixel to the right and below, which keeps filtering from
      // picking up a neighbouring glyph.
      if (shelfY + h + 1 <= size && w + 1 <= size) {
        x = shelfX;
        y = shelfY;
        shelfX += w + 1;
        shelfHeight = std::max(shelfHeight, h + 1);
        return true;
      }
      Grow();
    }
    return false;
  }

  void Grow() {
    int old = atlas->width();
    if (old >= kAtlasMax) {
      Log::Warning("Text: glyph atlas full, starting it again");
      // The cached positions refer to the old bitmap, so they are dropped together with it and the
      // glyphs are rasterised again when next asked for.
      glyphs.clear();
      NewAtlas(old);
      return;
    }
    auto previous = atlas;
    int size = old * 2;
    // Rows are copied to the same x and y, so cached glyph positions hold, but texture coordinates
    // change: x = 512 is 0.5 in a 1024 atlas and 0.25 in a 2048 one. The texture object is
    // replaced as well.
    std::vector<Rgba8> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), Rgba8{255, 255, 255, 0});
    for (int y = 0; y < old; ++y)
      std::copy_n(previous->pixels().begin() + y * old, old, pixels.begin() + y * size);
    atlas = Texture::FromPixels(size, size, std::move(pixels), "FontAtlas");
    atlas->SetWrap(TextureWrap::Clamp);
    shelfY += shelfHeight;  // keep packing below what is there
    shelfX = 0;
    shelfHeight = 0;
  }

  const Glyph& GetGlyph(char32_t c, int pixelSize) {
    // Size in the upper 32 bits and character in the lower, so the same letter at two sizes makes
    // two entries.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | c;
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    // Filled as a local and added to the map last, because Rasterize can restart the atlas and
    // clear the map meanwhile.
    Glyph g;
    int face = FaceFor(c, pixelSize);
    TTF_Font* font = faceCount ? Font(face, pixelSize) : nullptr;
    if (font) {
      int minx, maxx, miny, maxy, advance;
      if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = static_cast<float>(advance);
      // Spaces and tabs keep their advance but take no atlas room.
      if (c != U' ' && c != U'\t') Rasterize(font, face, c, pixelSize, g);
    }
    return glyphs.emplace(key, g).first->second;
  }

  void Rasterize(TTF_Font* font, int face, char32_t c, int pixelSize, Glyph& g) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes r, g, b, a
    SDL_FreeSurface(s);
    if (!rgba) return;
    // Crop to the inked area so the atlas holds no empty cells.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    auto alphaAt = [&](int x, int y) {
      return static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
    };
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x)
        if (alphaAt(x, y)) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    // x1 is still -1 when no pixel had any alpha; the glyph then has no bitmap and just moves the
    // pen.
    if (x1 >= x0) {
      int w = x1 - x0 + 1, h = y1 - y0 + 1, ax = 0, ay = 0;
      if (Place(w, h, ax, ay)) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) atlas->SetPixel(ax + x, ay + y, {255, 255, 255, alphaAt(x0 + x, y0 + y)});
        // Faces differ in ascent: put every glyph on the Latin face's baseline.
        float shift = 0;
        // With ascents of 15 for the first face and 17 for this one, the shift is -2, which lifts
        // the glyph so that both baselines meet.
        if (face != 0 && faceCount > 1)
          if (TTF_Font* primary = Font(0, pixelSize)) shift = static_cast<float>(TTF_FontAscent(primary) - TTF_FontAscent(font));
        g.offset = {static_cast<float>(x0), static_cast<float>(y0) + shift};
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        g.atlasX = ax;
        g.atlasY = ay;
        g.hasBitmap = true;
      }
    }
    SDL_FreeSurface(rgba);
  }

  bool BreaksAfter(char32_t c) { return c == U' ' || IsCjk(c); }

  // Splits codepoints into lines no wider than `maxWidth` (0: no limit).
  void BreakLines(int pixelSize, float maxWidth) {
    lines.clear();
    // lastBreak is the index where the next line would start, and SIZE_MAX means the current line
    // has no break yet.
    size_t start = 0, lastBreak = SIZE_MAX;
    float width = 0, widthAtBreak = 0;
    for (size_t i = 0; i < codepoints.size(); ++i) {
      char32_t c = codepoints[i];
      if (c == U'\n') {
        // The newline belongs to neither line. A text that ends in one therefore gets an empty
        // last line.
        lines.push_back({start, i, width});
        start = i + 1;
        width = 0;
        lastBreak = SIZE_MAX;
        continue;
      }
      float adv = GetGlyph(c, pixelSize).advance;
      bool canBreakBefore = IsCjk(c) && i > start && !NeverStartsALine(c) && !NeverEndsALine(codepoints[i - 1]);
      if (canBreakBefore) {
        lastBreak = i;
        widthAtBreak = width;
      }
      // A space may hang over the edge without wrapping, and i > start leaves at least one
      // character on a line, so a box narrower than a glyph still makes progress.
      if (maxWidth > 0 && width + adv > maxWidth && i > start && c != U' ') {
        // Without a usable break the word is cut at the current character. Example with advances
        // of 10 and a limit of 50: in "ab cdef" the e would reach 60, so the line is cut at index
        // 3, after the space.
        size_t cut = lastBreak != SIZE_MAX && lastBreak > start ? lastBreak : i;
        float cutWidth = cut == lastBreak ? widthAtBreak : width;
        lines.push_back({start, cut, cutWidth});
        start = cut;
        while (start < codepoints.size() && codepoints[start] == U' ') ++start;
        // Re-measure what moved to the new line.
        width = 0;
        // In that example c and d have moved down, so the new line starts at 20 before e is added.
        for (size_t k = start; k < i; ++k) width += GetGlyph(codepoints[k], pixelSize).advance;
        lastBreak = SIZE_MAX;
        if (start > i) {
          i = start - 1;
          continue;
        }
      }
      width += adv;
      if (c == U' ') {
        lastBreak = i + 1;
        widthAtBreak = width;  // trailing spaces are taken off below, with every line's
      }
    }
    // Runs for empty text too, so there is at least one line and Layout can take lines.size() - 1.
    lines.push_back({start, codepoints.size(), width});
    // Trailing spaces take no room when aligning.
    for (LineSpan& l : lines) {
      size_t e = l.last;
      while (e > l.first && codepoints[e - 1] == U' ') {
        // The spaces stay in the range and just leave the width: "ab " goes from 30 to 20.
        l.width -= GetGlyph(U' ', pixelSize).advance;
        --e;
      }
    }
  }

  void Layout(std::string_view utf8, const TextStyle& style, Vec2 box, TextLayout& out) {
    Init();
    out.glyphs.clear();
    out.size = {};
    out.lines = 0;
    if (faceCount == 0) {
      if (!warnedMissing) Log::Warning("Text: no font, text is not drawn");
      warnedMissing = true;
      return;
    }
    int pixelSize = std::clamp(style.pixelSize, 1, kMaxPixelSize);
    DecodeUtf8(utf8, codepoints);
    BreakLines(pixelSize, style.wrap ? box.x : 0);
    float lineHeight = LineHeight(pixelSize) * style.lineSpacing;
    float fontHeight = LineHeight(pixelSize);
    // Line spacing applies between lines and not after the last one: a height of 20, spacing 1.5
    // and three lines give 2 * 30 + 20 = 80.
    float total = lineHeight * static_cast<float>(lines.size() - 1) + fontHeight;
    float maxWidth = 0;
    for (const LineSpan& l : lines) maxWidth = std::max(maxWidth, l.width);
    // The alignment value reads as a 3x3 grid, row by row: 5 is row 1, column 2, so middle right.
    int col = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    float top = row == 0 ? 0 : row == 1 ? (box.y - total) * 0.5f : box.y - total;
    float inv = 1.0f / static_cast<float>(atlas->width());
    for (size_t li = 0; li < lines.size(); ++li) {
      const LineSpan& l = lines[li];
      float x = col == 0 ? 0 : col == 1 ? (box.x - l.width) * 0.5f : box.x - l.width;
      float y = top + lineHeight * static_cast<float>(li);
      // Whole-pixel pen positions keep the glyph bitmaps aligned with the screen pixels, so they
      // are not blurred.
      x = std::round(x);
      y = std::round(y);
      for (size_t i = l.first; i < l.last; ++i) {
        const Glyph& g = GetGlyph(codepoints[i], pixelSize);
        if (g.hasBitmap) {
          // Read after GetGlyph, which may have changed the atlas width.
          inv = 1.0f / static_cast<float>(atlas->width());
          Vec2 min{x + g.offset.x, y + g.offset.y};
          out.glyphs.push_back({min, min + g.size, Vec2{static_cast<float>(g.atlasX), static_cast<float>(g.atlasY)} * inv,
                                Vec2{g.atlasX + g.size.x, g.atlasY + g.size.y} * inv});
        }
        x += g.advance;
      }
    }
    out.size = {maxWidth, total};
    out.lines = static_cast<int>(lines.size());
  }
};

FontAtlas& FontAtlas::Get() {
  static FontAtlas atlas;
  return atlas;
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::available() {
  impl_->Init();
  return impl_->faceCount > 0;
}

bool FontAtlas::HasGlyph(char32_t codepoint) {
  impl_->Init();
  // Size 24 is just a probe, as a font's character coverage does not depend on size. Nothing is
  // rasterised.
  for (int i = 0; i < impl_->faceCount; ++i)
    if (TTF_Font* f = impl_->Font(i, 24); f && TTF_GlyphIsProvided32(f, codepoint)) return true;
  return false;
}

void FontAtlas::Layout(std::string_view utf8, const TextStyle& style, Vec2 box, TextLayout& out) {
  impl_->Layout(utf8, style, box, out);
}

Vec2 FontAtlas::Measure(std::string_view utf8, int pixelSize) {
  TextStyle style;
  style.pixelSize = pixelSize;
  style.wrap = false;
  // The empty box is harmless because the size comes from the lines alone. Measuring does load the
  // glyphs into the atlas.
  impl_->Layout(utf8, style, {0, 0}, impl_->measureScratch);
  return impl_->measureScratch.size;
}

const std::shared_ptr<Texture>& FontAtlas::texture() {
  impl_->Init();
  return impl_->atlas;
}

Vec2 FontAtlas::whiteUv() {
  impl_->Init();
  // The middle of the white block, 2 pixels in, so filtering reads white on all sides. It is
  // 2/1024 at first and halves when the atlas doubles, so callers should not keep it.
  float c = kWhiteBlock * 0.5f / static_cast<float>(impl_->atlas->width());
  return {c, c};
}

float FontAtlas::LineHeight(int pixelSize) {
  impl_->Init();
  // Clamped as in Layout, so both agree on the height for sizes out of range.
  return impl_->LineHeight(std::clamp(pixelSize, 1, kMaxPixelSize));
}

std::vector<std::string> FontAtlas::facePaths() {
  impl_->Init();
  std::vector<std::string> out;
  for (int i = 0; i < impl_->faceCount; ++i) out.push_back(impl_->faces[i].path);
  return out;
}

}  // namespace engine
