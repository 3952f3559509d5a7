#pragma once
// Text standing in the 3D world (floating labels). characterSize is world units per 10 pixels of
// font size, so the default (size 24, characterSize 0.1) is 0.24 units high per line.
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/text.h"

namespace engine {

class TextMesh : public RendererBase<TextMesh> {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s > 0 ? s : 1; }
  float characterSize() const { return characterSize_; }
  void SetCharacterSize(float s) { characterSize_ = s; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Which point of the text block sits on the object's position.
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor a) { anchor_ = a; }
  // Always turn towards the camera (billboard) instead of following the object's rotation.
  bool faceCamera() const { return faceCamera_; }
  void SetFaceCamera(bool on) { faceCamera_ = on; }

 private:
  std::string text_;
  int fontSize_ = 24;
  float characterSize_ = 0.1f;
  Color color_ = Color::White();
  TextAnchor anchor_ = TextAnchor::MiddleCenter;
  bool faceCamera_ = false;
};

}  // namespace engine
