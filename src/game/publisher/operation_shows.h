#pragma once
// What the two operation templates do once a copy of them is active.
//
// PieceRain (on a canvas of its own): its child pictures fall from above the top edge across
// the screen at random places, speeds and spins, coming round again while the rain lasts; then
// the whole copy goes.
// PropScatter: its child props (bodies with gravity) are spread at random around the object
// when it first becomes active, drop into the scene, and go after `lifetime`.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace game {

class PieceRain : public engine::Behaviour<PieceRain> {
 public:
  float lifetime = 5;          // seconds the rain lasts
  float minSpeed = 350;        // canvas units per second
  float maxSpeed = 700;
  float spread = 0.9f;         // part of the canvas width the pieces fall across
  float startDelay = 1.2f;     // pieces start within this many seconds

  void Start();
  void Update();
  void VisitRefs(engine::RefVisitor& visit) override {
    for (Piece& piece : pieces_) visit(piece.rect);
  }

 private:
  struct Piece {
    engine::Ref<engine::RectTransform> rect;
    float speed = 0;
    float spin = 0;
    float wait = 0;
  };
  void Drop(engine::RectTransform& rect, Piece& piece, float wait);
  std::vector<Piece> pieces_;
  float height_ = 0;
  float width_ = 0;
};

class PropScatter : public engine::Behaviour<PropScatter> {
 public:
  float radius = 2.5f;      // props land this far around the object at most
  float heightStep = 0.6f;  // each prop starts a little higher than the one before
  float lifetime = 10;

  void Start();
};

}  // namespace game
