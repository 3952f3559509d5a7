/*
 * RunEffect starts the next piece and schedules CallNext, which comes back to RunEffect until the
 * list ends, or for ever when looping. _effectIndex is the slot to try next.
 */
#include "game/effects/EffectsSequence.h"

#include "engine/core/log.h"

namespace game {

void EffectsSequence::Start() {
  if (!EffectParts.empty()) RunEffect();
}

void EffectsSequence::RunEffect() {
  int parts = static_cast<int>(EffectParts.size());
  // Gone pieces are passed over; after a whole round of them there is nothing left to run.
  for (int tried = 0; tried < parts; ++tried) {
    if (_effectIndex >= parts) {
      if (!IsLoopBack) return;
      _effectIndex = 0;
    }
    SequencePart* part = EffectParts[static_cast<size_t>(_effectIndex)].get();
    // Advanced before the null test, so a gone piece is not tried again in this round. With three
    // slots and index 2, a looping round tries 2, 0, 1.
    ++_effectIndex;
    if (!part) continue;
    part->Run(transform());
    Invoke("CallNext", part->CallNextDelay);
    return;
  }
  engine::Log::Info("EffectsSequence '", gameObject().name(), "': no piece left to run; the sequence stops");
}

void EffectsSequence::CallNext() {
  if (_effectIndex >= static_cast<int>(EffectParts.size())) {
    if (!IsLoopBack) return;
    _effectIndex = 0;
  }
  RunEffect();
}

bool EffectsSequence::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "CallNext") return false;
  CallNext();
  return true;
}

}  // namespace game
