#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace engine {

namespace {

Vec2 UvAt(const UiRect& r, Vec2 p, Vec2 uvMin, Vec2 uvMax) {
  float tx = r.width > 0 ? (p.x - r.x) / r.width : 0;
  float ty = r.height > 0 ? (p.y - r.y) / r.height : 0;
  return {Lerp(uvMin.x, uvMax.x, tx), Lerp(uvMin.y, uvMax.y, ty)};
}

// A quad cut to `clip`, its uvs cut with it.
void ClippedQuad(UiPainter& painter, const UiRect& r, Vec2 uvMin, Vec2 uvMax, const UiRect& clip, Color color,
                 const std::shared_ptr<Texture>& texture) {
  UiRect shown = r.Intersect(clip);
  if (shown.empty()) return;
  painter.Quad(shown.min(), shown.max(), color, texture, UvAt(r, shown.min(), uvMin, uvMax),
               UvAt(r, shown.max(), uvMin, uvMax));
}

// Angle in degrees (y up, counter-clockwise from +x) at which each radial origin starts.
float RadialStart(int origin) {
  switch (origin) {
    case 1: return 0;     // right
    case 2: return 90;    // top
    case 3: return 180;   // left
    default: return -90;  // bottom
  }
}

// Where a ray from the rectangle's centre at `deg` (y up) leaves the rectangle, in screen pixels.
Vec2 EdgePoint(const UiRect& r, float deg) {
  float a = deg * kDeg2Rad;
  float dx = std::cos(a), dy = -std::sin(a);  // screen y points down
  float hx = r.width * 0.5f, hy = r.height * 0.5f;
  float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : 1e30f;
  float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : 1e30f;
  float t = std::min(tx, ty);
  Vec2 c = r.center();
  return {c.x + dx * t, c.y + dy * t};
}

// Angle (y up, degrees, [0, 360)) of a screen point seen from the centre.
float AngleOf(const UiRect& r, Vec2 p) {
  Vec2 c = r.center();
  float deg = std::atan2(-(p.y - c.y), p.x - c.x) * kRad2Deg;
  return deg < 0 ? deg + 360 : deg;
}

}  // namespace

void Image::SetFillAmount(float v) { fillAmount_ = Clamp01(std::isfinite(v) ? v : 0.0f); }

UiRect Image::ShownRect(const UiRect& full) const {
  if (type != Type::Filled) return full;
  UiRect r = full;
  if (fillMethod == FillMethod::Horizontal) {
    r.width = full.width * fillAmount_;
    if (fillOrigin == Right) r.x = full.x + full.width - r.width;
  } else if (fillMethod == FillMethod::Vertical) {
    r.height = full.height * fillAmount_;
    if (fillOrigin != Top) r.y = full.y + full.height - r.height;  // from the bottom (screen y down)
  }
  return r;
}

void Image::Paint(UiPainter& painter, const UiPlacement& placement, const UiRect& clip) const {
  UiRect full = placement.screenRect();
  if (preserveAspect && sprite && full.height > 0) {
    float w = sprite.texture->width() * std::abs(sprite.uvMax.x - sprite.uvMin.x);
    float h = sprite.texture->height() * std::abs(sprite.uvMax.y - sprite.uvMin.y);
    if (w > 0 && h > 0) {
      float aspect = w / h;
      Vec2 c = full.center();
      if (full.width / full.height > aspect)
        full = {c.x - full.height * aspect * 0.5f, full.y, full.height * aspect, full.height};
      else
        full = {full.x, c.y - full.width / aspect * 0.5f, full.width, full.width / aspect};
    }
  }
  if (full.empty() || full.Intersect(clip).empty()) return;
  Color c = drawColor();
  const std::shared_ptr<Texture>& tex = sprite.texture;
  if (type == Type::Filled && fillAmount_ <= 0) return;
  if (type == Type::Filled && fillMethod == FillMethod::Radial360 && fillAmount_ < 1) {
    // A fan from the centre through the rectangle's edge; corners crossed become points.
    float start = RadialStart(fillOrigin);
    float sweep = 360 * fillAmount_ * (fillClockwise ? -1.0f : 1.0f);
    std::array<Vec2, 8> pts{}, uvs{};
    size_t n = 0;
    auto add = [&](Vec2 p) {
      pts[n] = p;
      uvs[n] = UvAt(full, p, sprite.uvMin, sprite.uvMax);
      ++n;
    };
    add(full.center());
    add(EdgePoint(full, start));
    float cornerDeg = std::atan2(full.height, full.width) * kRad2Deg;
    const float corners[4] = {cornerDeg, 180 - cornerDeg, 180 + cornerDeg, 360 - cornerDeg};
    // Walk the corners in the sweep direction.
    std::array<float, 4> crossed{};
    size_t m = 0;
    for (float k : corners) {
      float rel = std::fmod(k - start + 720.0f, 360.0f);  // counter-clockwise distance from start
      float dist = sweep < 0 ? 360 - rel : rel;
      if (dist > 0 && dist < std::abs(sweep)) crossed[m++] = dist;
    }
    for (size_t i = 1; i < m; ++i)  // at most four: insertion sort
      for (size_t j = i; j > 0 && crossed[j] < crossed[j - 1]; --j) std::swap(crossed[j], crossed[j - 1]);
    for (size_t i = 0; i < m; ++i) add(EdgePoint(full, start + (sweep < 0 ? -crossed[i] : crossed[i])));
    add(EdgePoint(full, start + sweep));
    painter.Polygon(std::span<const Vec2>(pts.data(), n), std::span<const Vec2>(uvs.data(), n), c, tex);
    return;
  }
  UiRect shown = ShownRect(full);
  ClippedQuad(painter, shown, UvAt(full, shown.min(), sprite.uvMin, sprite.uvMax),
              UvAt(full, shown.max(), sprite.uvMin, sprite.uvMax), clip, c, tex);
}

bool Image::HitTest(const UiPlacement& placement, Vec2 p) const {
  UiRect full = placement.screenRect();
  if (!full.Contains(p)) return false;
  if (type != Type::Filled) return true;
  if (fillMethod != FillMethod::Radial360) return ShownRect(full).Contains(p);
  if (fillAmount_ >= 1) return true;
  float rel = std::fmod(AngleOf(full, p) - RadialStart(fillOrigin) + 720.0f, 360.0f);
  float dist = fillClockwise ? std::fmod(360 - rel, 360.0f) : rel;
  return dist <= 360 * fillAmount_;
}

}  // namespace engine
