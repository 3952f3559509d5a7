#pragma once
// Plays its pieces one after another: each piece is started `CallNextDelay` seconds (of the
// piece before) after the one before it, and with `IsLoopBack` the chain starts over after the
// last. A piece that has gone (one that ran, and so removed, its own scene object) is skipped;
// a sequence with no piece left stops.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/effects/SequencePart.h"

namespace game {

class EffectsSequence : public engine::Behaviour<EffectsSequence> {
 public:
  std::vector<engine::Ref<SequencePart>> EffectParts;
  bool IsLoopBack = false;

 private:
  int _effectIndex = 0;

 public:
  void Start();
  void RunEffect();
  void CallNext();

  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(EffectParts); }

  int effectIndex() const { return _effectIndex; }
};

}  // namespace game
