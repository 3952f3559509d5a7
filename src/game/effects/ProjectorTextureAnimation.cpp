/*
 * Start finds the projector and measures the sheet, Play swaps in a cloned material and starts the
 * frame routine, and Stop ends the routine and restores the original. Enabling plays again and
 * disabling stops, so the swap lasts only while the object is active.
 */
#include "game/effects/ProjectorTextureAnimation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/effects/sprite_sheet.h"

namespace game {

void ProjectorTextureAnimation::Start() {
  _projector = GetComponent<engine::Projector>();
  if (!_projector) {
    engine::Log::Error("Could not get projector");
    return;
  }
  // Tile counts below 1 count as 1, so there is at least one cell. A 4 by 4 sheet at 30 Fps has 16
  // cells and a cycle of about 0.53 s.
  _countOfTextures = std::max(TilesX, 1) * std::max(TilesY, 1);
  _animationLifeTime = Fps > 0 ? static_cast<float>(_countOfTextures) / Fps : 0;
  _index = TilesX - 1;
  Play();
}

// The first enable comes before Start has found the projector: Play does nothing then.
void ProjectorTextureAnimation::OnEnable() { Play(); }

void ProjectorTextureAnimation::Play() {
  // A second Play during a run would take the clone for the original, and Stop would then restore
  // the wrong material.
  if (_isStarted) return;
  engine::Projector* projector = _projector.get();
  if (!projector || !projector->material()) return;
  _originalMaterial = projector->material();
  _projectorMaterial = _originalMaterial->Clone();
  projector->SetMaterial(_projectorMaterial);
  _projectorMaterial->SetTextureScale("_MainTex", SheetCellScale(TilesX, TilesY));
  _projectorMaterial->SetTextureOffset("_MainTex", {0, 0});
  // Every play starts from the first frame, not where the last one was stopped.
  _index = TilesX - 1;
  _currentNumOfTexture = 0;
  _isCanceled = false;
  _isStarted = true;
  StartRoutine(UpdateCorutine());
}

// Also runs when nothing was played: _originalMaterial is then null and the projector is left
// alone.
void ProjectorTextureAnimation::Stop() {
  _isStarted = false;
  _isCanceled = true;
  StopAllRoutines();
  if (engine::Projector* projector = _projector.get(); projector && _originalMaterial)
    projector->SetMaterial(_originalMaterial);
}

engine::Routine ProjectorTextureAnimation::UpdateCorutine() {
  _animationStartTime = world().time();
  while (!_isCanceled) {
    UpdateFrame();
    float wait = 0;
    while (wait <= 0) {  // a curve value of 0 holds the frame until the curve rises again
      wait = SheetFrameWaitAt(Fps, FrameOverTime, world().time() - _animationStartTime, _animationLifeTime);
      if (wait <= 0) co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{wait};
  }
}

// Two counters run here: _index picks the cell and wraps at the end of the sheet, while
// _currentNumOfTexture counts the frames shown. On a 4 by 4 sheet _index goes from 3 to 4 on the
// first call, and the cycle clock restarts on the sixteenth.
void ProjectorTextureAnimation::UpdateFrame() {
  ++_currentNumOfTexture;
  ++_index;
  if (_index >= _countOfTextures) _index = 0;
  if (_currentNumOfTexture >= _countOfTextures) {
    _animationStartTime = world().time();
    _currentNumOfTexture = 0;
  }
  if (_projector && _projectorMaterial)
    _projectorMaterial->SetTextureOffset("_MainTex", SheetCellOffset(_index, TilesX, TilesY));
}

}  // namespace game
