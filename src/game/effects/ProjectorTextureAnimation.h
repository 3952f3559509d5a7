#pragma once
// Plays a sprite sheet on the material of its object's projector (a decal on the ground): each
// play gives the projector a fresh copy of its material and moves that copy's "_MainTex" offset
// from cell to cell, looping for ever; every stop puts the projector's own material back.
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/render/material.h"
#include "engine/render/projector.h"

namespace game {

class ProjectorTextureAnimation : public engine::Behaviour<ProjectorTextureAnimation> {
 public:
  int TilesX = 4;
  int TilesY = 4;
  float Fps = 30;
  engine::Curve FrameOverTime;  // frame-rate multiplier over the normalised time of one cycle

 private:
  engine::Ref<engine::Projector> _projector;
  std::shared_ptr<engine::Material> _projectorMaterial;
  std::shared_ptr<engine::Material> _originalMaterial;
  float _animationLifeTime = 0;
  int _index = 0;
  int _countOfTextures = 0;
  int _currentNumOfTexture = 0;
  bool _isStarted = false;
  bool _isCanceled = false;
  float _animationStartTime = 0;

 public:
  void Start();
  void OnEnable();
  void OnDisable() { Stop(); }
  void OnDestroy() { Stop(); }

  void Play();
  void Stop();
  void UpdateFrame();

  void VisitRefs(engine::RefVisitor& visit) override { visit(_projector); }

  int index() const { return _index; }
  bool playing() const { return _isStarted; }
  const std::shared_ptr<engine::Material>& projectorMaterial() const { return _projectorMaterial; }

 private:
  engine::Routine UpdateCorutine();
};

// The effect packs list the animation under two namespaces; both names mean this one class.
namespace ifx {
using ::game::ProjectorTextureAnimation;
}
namespace sfx {
using ::game::ProjectorTextureAnimation;
}

}  // namespace game
