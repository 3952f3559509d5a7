#pragma once
// Plays a sprite sheet on the material of its object's renderer: the "_MainTex" offset moves from
// cell to cell at `Fps` frames per second (scaled over each cycle by `FrameOverTime`), forwards or
// backwards, looping or stopping on the last cell, optionally after a start delay and with the
// normal map "_BumpMap" in step. A frame routine wakes once per frame of the sheet; nothing runs
// per engine frame.
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

class UvAnimation : public engine::Behaviour<UvAnimation> {
 public:
  int TilesX = 4;
  int TilesY = 4;
  float Fps = 30;
  int StartFrameOffset = 0;  // reduced modulo the cell count at each initialisation, nothing more
  bool IsLoop = true;
  float StartDelay = 0;      // seconds before the first frame
  bool IsReverse = false;
  bool IsBump = false;       // also move the normal map
  engine::Curve FrameOverTime;  // frame-rate multiplier over the normalised time of one cycle

 private:
  bool _isInizialised = false;
  int _index = 0;
  int _count = 0;
  int _allCount = 0;
  float _animationLifeTime = 0;
  bool _isVisible = false;
  bool _isCorutineStarted = false;
  engine::Ref<engine::Renderer> _currentRenderer;
  std::shared_ptr<engine::Material> _instanceMaterial;
  float _animationStartTime = 0;
  bool _animationStoped = false;

 public:
  void Start();
  void OnEnable();
  void OnDisable();
  void OnDestroy();

  void Play();
  void PlayDelay();
  // False (with the error logged) when the object has no renderer.
  bool InitDefaultVariables();
  void UpdateFrame();
  void UpdateFrameReversed();

  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(_currentRenderer); }

  int index() const { return _index; }
  bool playing() const { return _isCorutineStarted; }
  bool stopped() const { return _animationStoped; }
  const std::shared_ptr<engine::Material>& instanceMaterial() const { return _instanceMaterial; }

 private:
  engine::Routine UpdateCorutine();
  bool Running() const { return IsLoop || !_animationStoped; }
  void EndCycleWhenDone();
  void ShowIndex();
};

// The effect packs list the animation under two namespaces; both names mean this one class.
namespace ifx {
using ::game::UvAnimation;
}
namespace sfx {
using ::game::UvAnimation;
}

}  // namespace game
