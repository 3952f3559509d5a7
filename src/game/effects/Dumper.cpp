/*
 * StartEffect notes the centre and starts a routine that moves the object until the time is up or
 * StopEffect ends it. _isCoStarted refuses a second shake while one runs.
 */
#include "game/effects/Dumper.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

void Dumper::StartEffect() {
  if (_isCoStarted) return;
  Invoke("StopEffect", LifeTime);
  _isCoCanceled = false;
  // Taken once, before the first jump: every jump is measured from here, so the shake does not
  // wander off.
  _originalStartPosition = transform().position();
  StartRoutine(UpdateCorutine());
}

void Dumper::StopEffect() {
  _isCoCanceled = true;
  StopAllRoutines();
  _isCoStarted = false;
}

engine::Routine Dumper::UpdateCorutine() {
  _isCoStarted = true;
  _animationStartTime = world().time();
  while (!_isCoCanceled) {
    float elapsed = world().time() - _animationStartTime;
    if (elapsed >= LifeTime) break;
    // With an amplitude of 0.5 and a centre x of 2, x lands between 1.5 and 2.5.
    float a = DumpingOverTime.Evaluate(elapsed);
    engine::Random& random = world().random();
    const engine::Vec3 o = _originalStartPosition;
    float x = random.Range(o.x - a, o.x + a);
    float y = random.Range(o.y - a, o.y + a);
    float z = random.Range(o.z - a, o.z + a);
    transform().SetPosition({x, y, z});
    // At 30 Fps the wait is about 0.033 s; zero or less moves the object every frame and avoids
    // the division.
    if (Fps > 0) co_await engine::WaitSeconds{1.0f / Fps};
    else co_await engine::NextFrame{};
  }
  _isCoStarted = false;
}

bool Dumper::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "StopEffect") return false;
  StopEffect();
  return true;
}

}  // namespace game
