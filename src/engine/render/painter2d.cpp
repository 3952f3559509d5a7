/*
 * Collects rectangles, polygons and text as one vertex and one index list, cut into batches by
 * texture. Each drawing method asks BatchFor for a batch, appends its vertices and indices, and
 * raises that batch's indexCount by the same number. Everything piles up in call order until
 * Clear.
 */
#include "engine/render/painter2d.h"

#include <algorithm>

namespace engine {

// Must be called before the indices are appended, since a new batch starts at the current end of
// the list. Only the last batch is compared, so textures A, B, A make three batches and the
// drawing order is kept.
Painter2D::Batch& Painter2D::BatchFor(const std::shared_ptr<Texture>& texture) {
  if (batches_.empty() || batches_.back().texture != texture)
    batches_.push_back({texture, static_cast<uint32_t>(indices_.size()), 0});
  return batches_.back();
}

void Painter2D::Rect(Vec2 min, Vec2 max, Color color, const std::shared_ptr<Texture>& texture, Vec2 uvMin, Vec2 uvMax) {
  if (max.x <= min.x || max.y <= min.y || color.a <= 0) return;
  FontAtlas& atlas = FontAtlas::Get();
  const std::shared_ptr<Texture>& tex = texture ? texture : atlas.texture();
  // Both corners use one atlas point, so the whole rectangle samples the same spot.
  if (!texture) uvMin = uvMax = atlas.whiteUv();
  Batch& batch = BatchFor(tex);
  auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back({min, uvMin, color});
  vertices_.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
  vertices_.push_back({max, uvMax, color});
  vertices_.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  batch.indexCount += 6;
}

void Painter2D::Polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, Color color,
                        const std::shared_ptr<Texture>& texture) {
  if (points.size() < 3 || color.a <= 0) return;
  FontAtlas& atlas = FontAtlas::Get();
  const std::shared_ptr<Texture>& tex = texture ? texture : atlas.texture();
  Vec2 white = atlas.whiteUv();
  Batch& batch = BatchFor(tex);
  auto base = static_cast<uint32_t>(vertices_.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // Points without a matching uv read (0, 0).
    Vec2 uv = !texture ? white : i < uvs.size() ? uvs[i] : Vec2{0, 0};
    vertices_.push_back({points[i], uv, color});
  }
  // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4: (5 - 2) * 3 = 9 indices.
  for (uint32_t i = 1; i + 1 < points.size(); ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
  batch.indexCount += static_cast<uint32_t>((points.size() - 2) * 3);
}

void Painter2D::Text(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color) {
  // A clip rectangle this large cuts nothing in practice.
  constexpr float kFar = 1e30f;
  Text(utf8, min, max, style, color, Clip{{-kFar, -kFar}, {kFar, kFar}});
}

void Painter2D::Text(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color, Clip clip) {
  if (utf8.empty() || color.a <= 0) return;
  FontAtlas& atlas = FontAtlas::Get();
  // layout_ is a member so that its storage can serve again; each call overwrites the last layout.
  atlas.Layout(utf8, style, max - min, layout_);
  if (layout_.glyphs.empty()) return;
  Batch& batch = BatchFor(atlas.texture());
  for (const GlyphQuad& g : layout_.glyphs) {
    const Vec2 fullA = min + g.min, fullB = min + g.max;
    Vec2 a{std::max(fullA.x, clip.min.x), std::max(fullA.y, clip.min.y)};
    Vec2 b{std::min(fullB.x, clip.max.x), std::min(fullB.y, clip.max.y)};
    if (a.x >= b.x || a.y >= b.y) continue;
    // The uvs follow the cut: the same share of the glyph's picture as of its quad.
    auto uvAt = [&](Vec2 p) {
      // For a glyph from x = 10 to 20 clipped at 15, tx is 0.5, so the left uv moves halfway
      // across the picture.
      const Vec2 span = fullB - fullA;
      const float tx = span.x > 0 ? (p.x - fullA.x) / span.x : 0, ty = span.y > 0 ? (p.y - fullA.y) / span.y : 0;
      return Vec2{g.uvMin.x + (g.uvMax.x - g.uvMin.x) * tx, g.uvMin.y + (g.uvMax.y - g.uvMin.y) * ty};
    };
    const Vec2 uvA = uvAt(a), uvB = uvAt(b);
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({a, uvA, color});
    vertices_.push_back({{b.x, a.y}, {uvB.x, uvA.y}, color});
    vertices_.push_back({b, uvB, color});
    vertices_.push_back({{a.x, b.y}, {uvA.x, uvB.y}, color});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batch.indexCount += 6;
  }
}

void Painter2D::Clear() {
  vertices_.clear();
  indices_.clear();
  // Also lets go of the batches' texture references.
  batches_.clear();
}

}  // namespace engine
