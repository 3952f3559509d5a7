/*
 * Drives two short effects that place their children at random and schedule their own object for
 * destruction in Start. PieceRain collects its child rectangles once, then Update moves each one
 * down and sends it through Drop again when it has left the canvas. PropScatter only sets starting
 * positions and angles and has no per-frame work.
 */
#include "game/publisher/operation_shows.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

void PieceRain::Start() {
  if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
    width_ = canvas->size().x;
    height_ = canvas->size().y;
  }
  // Both sizes are replaced even if just one is unusable. A zero width would put all pieces into
  // one column.
  if (width_ <= 0 || height_ <= 0) width_ = 1920, height_ = 1080;
  pieces_.reserve(static_cast<size_t>(transform().childCount()));
  for (int i = 0; i < transform().childCount(); ++i) {
    auto* rect = transform().GetChild(i)->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) continue;
    pieces_.push_back({engine::Ref<engine::RectTransform>(rect)});
    Drop(*rect, pieces_.back(), world().random().Range(0.0f, startDelay));
  }
  world().Destroy(gameObject(), lifetime);
}

// Pieces hang from the canvas's top edge (anchor and pivot at the top middle).
void PieceRain::Drop(engine::RectTransform& rect, Piece& piece, float wait) {
  // At width 1920 and spread 0.9, half is 864, so x lies between -864 and 864.
  const float half = width_ * spread * 0.5f;
  // The pivot is at the top, so a piece 80 high starts at y = 80 with its lower edge on the
  // canvas's top edge, just out of sight.
  rect.SetAnchoredPosition({world().random().Range(-half, half), rect.sizeDelta().y});
  piece.speed = world().random().Range(minSpeed, maxSpeed);
  piece.spin = world().random().Range(-90.0f, 90.0f);
  piece.wait = wait;
}

void PieceRain::Update() {
  const float dt = world().deltaTime();
  for (Piece& piece : pieces_) {
    engine::RectTransform* rect = piece.rect.get();
    if (!rect) continue;
    // A waiting piece stays hidden above the edge; only the first start is staggered, as later
    // rounds pass a wait of 0.
    if (piece.wait > 0) {
      piece.wait -= dt;
      continue;
    }
    engine::Vec2 at = rect->anchoredPosition();
    at.y -= piece.speed * dt;
    // On a canvas 1080 high, a piece 80 high restarts below -1160, one full height after it has
    // disappeared.
    if (at.y < -height_ - rect->sizeDelta().y) {
      Drop(*rect, piece, 0);
      continue;
    }
    rect->SetAnchoredPosition(at);
    engine::Transform& spun = rect->transform();
    const engine::Vec3 angles = spun.localEulerAngles();
    spun.SetLocalEulerAngles({angles.x, angles.y, angles.z + piece.spin * dt});
  }
}

void PropScatter::Start() {
  engine::Random& random = world().random();
  for (int i = 0; i < transform().childCount(); ++i) {
    engine::Transform& prop = *transform().GetChild(i);
    const float angle = random.Range(0.0f, 360.0f);
    const float distance = random.Range(0.0f, radius);
    // Turning a forward vector about the y axis keeps the offset level. Distance is drawn evenly,
    // not by area, so props gather towards the middle.
    const engine::Vec3 offset = engine::Quat::Euler(0, angle, 0) * engine::Vec3{0, 0, distance};
    // Height depends on the index alone (the third prop starts at 1.2 with a step of 0.6), so
    // props with the same offset still start apart.
    prop.SetLocalPosition({offset.x, heightStep * static_cast<float>(i), offset.z});
    prop.SetLocalEulerAngles({random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0});
  }
  world().Destroy(gameObject(), lifetime);
}

}  // namespace game
