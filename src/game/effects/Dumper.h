#pragma once
// Shakes its object around where the shake began: `Fps` times a second each coordinate jumps to a
// random value within the amplitude `DumpingOverTime` (read at the elapsed seconds), for
// `LifeTime` seconds. The object stays where the last shake left it.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace game {

class Dumper : public engine::Behaviour<Dumper> {
 public:
  bool ChangeStartPosition = false;  // kept for the scene data; the shake always starts where it is
  engine::Curve DumpingOverTime;      // amplitude in world units over the elapsed seconds
  float Fps = 30;
  float LifeTime = 4;

 private:
  engine::Vec3 _originalStartPosition{};
  float _animationStartTime = 0;
  bool _isCoCanceled = false;
  bool _isCoStarted = false;

 public:
  void Start() { StartEffect(); }
  void OnDestroy() { StopEffect(); }

  void StartEffect();
  void StopEffect();

  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;

  bool shaking() const { return _isCoStarted; }
  engine::Vec3 startPosition() const { return _originalStartPosition; }

 private:
  engine::Routine UpdateCorutine();
};

}  // namespace game
