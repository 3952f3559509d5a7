#pragma once
// Screen-space drawing in pixels (origin top left, y down): the user interface and the debug
// overlay. Consecutive quads with the same texture go into one draw call; text and plain
// colour quads share the glyph atlas, so they batch together.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/text.h"
#include "engine/render/texture.h"

namespace engine {

struct Vertex2D {
  Vec2 position;
  Vec2 uv;
  Color color;
};

class Painter2D {
 public:
  // Axis-aligned rectangle; null texture: plain colour.
  void Rect(Vec2 min, Vec2 max, Color color, const std::shared_ptr<Texture>& texture = nullptr,
            Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
  // A convex polygon (triangle fan from the first point); uvs one per point.
  void Polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, Color color,
               const std::shared_ptr<Texture>& texture = nullptr);
  // Text laid out in the box [min, max] with the style's alignment and wrapping.
  void Text(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color);
  // Only the part of each glyph inside the clip rectangle is drawn.
  struct Clip {
    Vec2 min, max;
  };
  void Text(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color, Clip clip);

  struct Batch {
    std::shared_ptr<Texture> texture;  // never null when recorded
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };
  std::span<const Vertex2D> vertices() const { return vertices_; }
  std::span<const uint32_t> indices() const { return indices_; }
  std::span<const Batch> batches() const { return batches_; }
  // Keeps the memory for the next frame.
  void Clear();

 private:
  Batch& BatchFor(const std::shared_ptr<Texture>& texture);
  std::vector<Vertex2D> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Batch> batches_;
  TextLayout layout_;
  std::vector<Vec2> scratchPoints_;
};

}  // namespace engine
