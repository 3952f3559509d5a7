#pragma once
// Keeps the coins' target point ("coinPoint") on the line of sight to the coin counter, so that
// the flying coins end in the counter whatever the screen's shape and wherever the interface
// has put the counter. On that line it takes the point nearest to where coins start (the first
// object tagged "playerPoint"), as coins fly a fixed distance before they vanish; without one,
// the point `depth` in front of the camera. Follows every frame, after the interface's layout
// (LateUpdate), and once when it starts.
//
// It also takes the coins in: a coin (an object tagged "coinFly") that comes within
// `arrivalRadius` of the point leaves the view there, and the counter pops (the trigger "arrive"
// of `counterPop`), so that the counter answers each coin as it lands, not the hit before. The
// radius is wider than a coin's tightest turn, so a coin that misses the point does not circle
// round it over the counter. Within `shrinkFrom` of the point a coin shrinks (to `smallest` of
// its size at the radius), so that it goes into the counter instead of piling up in front of it.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace game {

class CoinPointAnchor : public engine::Behaviour<CoinPointAnchor> {
 public:
  engine::Ref<engine::RectTransform> counter;  // the rectangle coins fly into
  float depth = 4.5f;                          // distance in front of the camera, no source
  float nearest = 1.0f;                        // never closer to the camera than this
  engine::Ref<engine::Animator> counterPop;
  float arrivalRadius = 0.45f;
  float shrinkFrom = 1.8f;
  float smallest = 0.35f;

  void Start() { Follow(); }
  void LateUpdate() { Follow(); }
  void FixedUpdate() { TakeArrivals(); }
  void VisitRefs(engine::RefVisitor& visit) override { visit(counter, counterPop); }

  int arrivals() const { return arrivals_; }

  // Moves the point now; false when there is no counter or main camera.
  bool Follow();

 private:
  void TakeArrivals();
  float SizeAt(float distance) const;
  std::vector<engine::GameObject*> flying_;
  int arrivals_ = 0;
};

}  // namespace game
