#pragma once
// A text label: UTF-8 (English and Chinese alike), font size in canvas units, colour,
// alignment inside its rectangle, line breaks at "\n" and, with wrapping on, at the rectangle's
// width (at spaces, or between any two CJK characters).
#include <string>

#include "engine/core/component.h"
#include "engine/render/text.h"
#include "engine/ui/graphic.h"

namespace engine {

// Text sizes without a font: a fixed, deterministic metric. Latin and other narrow characters
// advance 0.5 em (space 0.25 em), East Asian wide characters 1 em; a line is 1.2 em high times
// the line spacing. Text's layout queries use the real fonts (FontAtlas, the same layout the
// drawing uses) and fall back to this metric only where no font is installed.
struct TextMetrics {
  struct Result {
    Vec2 size;      // pixels
    int lines = 0;  // 0 for an empty text
  };
  // `wrapWidth` <= 0: no wrapping.
  static Result Measure(std::string_view utf8, float pixelSize, float wrapWidth, float lineSpacing = 1.0f);
  static float Advance(char32_t c, float pixelSize);
  static bool IsWide(char32_t c);
};

class Text : public Behaviour<Text>, public Graphic {
 public:
  Text() { raycastTarget = true; }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // false: lines only break at "\n" and run over the rectangle
  float lineSpacing = 1.0f;
  bool bestFit = false;      // shrink the size (down to bestFitMin) until the text fits
  int bestFitMin = 10;

  // Layout queries, in canvas units (the font's pixels at a scale factor of 1).
  // Size the text needs at fontSize, without wrapping.
  float preferredWidth() const;
  // Height it needs when wrapped at the current rectangle width.
  float preferredHeight() const;
  // Lines at the current rectangle width.
  int lineCount() const;
  // The size used for drawing (fontSize, or smaller with bestFit).
  int FittedFontSize() const;

  void Paint(UiPainter& painter, const UiPlacement& placement, const UiRect& clip) const override;
};

}  // namespace engine
