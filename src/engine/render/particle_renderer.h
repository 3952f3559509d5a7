#pragma once
// Draws the ParticleSystem of its object as camera-facing quads with its material (its main
// texture and colour tint each particle's colour). A ParticleSystem without one is drawn with a
// shared soft-spot "Particles/Alpha Blended" material, so effects built in code show up as is.
#include <memory>

#include "engine/render/renderer.h"

namespace engine {

class ParticleSystemRenderer : public RendererBase<ParticleSystemRenderer> {
 public:
  ParticleSystemRenderer();

  // Quads stretched along the particle's velocity instead of square (sparks).
  bool stretched() const { return stretched_; }
  void SetStretched(bool on) { stretched_ = on; }
  float lengthScale() const { return lengthScale_; }
  void SetLengthScale(float s) { lengthScale_ = s; }

  // The material particles without a renderer of their own use.
  static const std::shared_ptr<Material>& DefaultMaterial();

 private:
  bool stretched_ = false;
  float lengthScale_ = 2.0f;
};

}  // namespace engine
