// How a camera opens its view on screens narrower than its reference aspect: the horizontal
// extent it would have at the reference aspect is kept, the vertical one grows to match.
#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"

namespace engine {

namespace {

// How much taller the view has to be for this screen: 1 at or above the reference aspect.
float WideningFactor(float referenceAspect, float aspect) {
  if (referenceAspect <= 0 || aspect <= 0 || aspect >= referenceAspect) return 1.0f;
  return referenceAspect / aspect;
}

// Keeps a widened view short of a straight angle, where the projection breaks down.
constexpr float kMaxFieldOfView = 150.0f;

}  // namespace

float Camera::effectiveFieldOfView() const {
  float factor = WideningFactor(widthReferenceAspect_, aspect());
  if (factor == 1.0f) return fieldOfView_;
  float halfTan = std::tan(fieldOfView_ * kDeg2Rad * 0.5f) * factor;
  return std::min(kMaxFieldOfView, 2.0f * std::atan(halfTan) / kDeg2Rad);
}

float Camera::effectiveOrthographicSize() const {
  return orthographicSize_ * WideningFactor(widthReferenceAspect_, aspect());
}

}  // namespace engine
