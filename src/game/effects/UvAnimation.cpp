/*
 * InitDefaultVariables resets the counters and the material, Play starts the frame routine at once
 * or after StartDelay, and the routine shows a cell, then waits. Start does this the first time
 * and OnEnable on later enables; OnDisable ends the routine and any pending delay.
 * _isCorutineStarted spans both the delay and the run, so Play cannot start a second routine.
 */
#include "game/effects/UvAnimation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/effects/sprite_sheet.h"

namespace game {

void UvAnimation::Start() {
  _currentRenderer = GetComponent<engine::Renderer>();
  if (!InitDefaultVariables()) return;  // no renderer: the animation never starts
  _isInizialised = true;
  _isVisible = true;
  Play();
}

// An enable that comes before Start is ignored; later ones begin the animation anew.
void UvAnimation::OnEnable() {
  if (!_isInizialised) return;
  if (!InitDefaultVariables()) return;
  _isVisible = true;
  Play();
}

void UvAnimation::OnDisable() {
  _isVisible = false;
  // StopAllRoutines cuts the routine off before it can clear this flag itself; left set, it would
  // make the next Play return at once.
  _isCorutineStarted = false;
  StopAllRoutines();
  CancelInvoke("PlayDelay");
}

void UvAnimation::OnDestroy() { _instanceMaterial.reset(); }

bool UvAnimation::InitDefaultVariables() {
  _currentRenderer = GetComponent<engine::Renderer>();
  engine::Renderer* renderer = _currentRenderer.get();
  if (!renderer) {
    engine::Log::Error("UvTextureAnimator can't get renderer");
    return false;
  }
  if (!renderer->enabled()) renderer->SetEnabled(true);
  _animationStoped = false;
  _index = TilesX - 1;
  // At least 1, which keeps the modulo below from dividing by zero.
  _count = std::max(TilesX, 1) * std::max(TilesY, 1);
  _allCount = 0;
  _animationLifeTime = Fps > 0 ? static_cast<float>(_count) / Fps : 0;
  StartFrameOffset %= _count;
  _instanceMaterial = renderer->material();
  engine::Vec2 scale = SheetCellScale(TilesX, TilesY);
  _instanceMaterial->SetTextureScale("_MainTex", scale);
  _instanceMaterial->SetTextureOffset("_MainTex", {0, 0});
  if (IsBump) {
    _instanceMaterial->SetTextureScale("_BumpMap", scale);
    _instanceMaterial->SetTextureOffset("_BumpMap", {0, 0});
  }
  return true;
}

void UvAnimation::Play() {
  if (_isCorutineStarted) return;
  // Marked first: a one-cell sheet that does not loop ends inside the routine's first step.
  _isCorutineStarted = true;
  if (StartDelay > 0.0001f) Invoke("PlayDelay", StartDelay);
  else StartRoutine(UpdateCorutine());
}

// Starts the routine directly, because Play has already set the flag and would refuse.
void UvAnimation::PlayDelay() { StartRoutine(UpdateCorutine()); }

bool UvAnimation::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "PlayDelay") return false;
  PlayDelay();
  return true;
}

engine::Routine UvAnimation::UpdateCorutine() {
  _animationStartTime = world().time();
  while (true) {
    if (_isVisible && Running()) {
      if (IsReverse) UpdateFrameReversed();
      else UpdateFrame();
    }
    // Tested again after the frame, so a sheet that does not loop ends right after its last cell
    // without another wait.
    if (!Running()) break;
    float wait = 0;
    while (wait <= 0) {  // a curve value of 0 holds the frame until the curve rises again
      wait = SheetFrameWaitAt(Fps, FrameOverTime, world().time() - _animationStartTime, _animationLifeTime);
      if (wait <= 0) co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{wait};
  }
  // After a finished run that does not loop, _animationStoped stays set, so Play alone would end
  // at once; InitDefaultVariables clears it.
  _isCorutineStarted = false;
}

// On a 4 by 4 sheet the sixteenth frame closes the cycle. The stop flag is set when looping too,
// but Running ignores it then.
void UvAnimation::EndCycleWhenDone() {
  if (_allCount < _count) return;
  _animationStartTime = world().time();
  _allCount = 0;
  _animationStoped = true;
}

void UvAnimation::UpdateFrame() {
  ++_allCount;
  ++_index;
  if (_index >= _count) _index = 0;
  EndCycleWhenDone();
  ShowIndex();
}

void UvAnimation::UpdateFrameReversed() {
  ++_allCount;
  if (_index <= 1) _index = _count;
  else --_index;
  EndCycleWhenDone();
  ShowIndex();
}

// The normal map gets the same offset as the main texture, which keeps the two aligned.
void UvAnimation::ShowIndex() {
  if (!_currentRenderer || !_instanceMaterial) return;
  engine::Vec2 offset = SheetCellOffset(_index, TilesX, TilesY);
  _instanceMaterial->SetTextureOffset("_MainTex", offset);
  if (IsBump) _instanceMaterial->SetTextureOffset("_BumpMap", offset);
}

}  // namespace game
