#pragma once
// One piece of an effect sequence: when its turn comes it waits `Delay` seconds, then shows a new
// copy of `EffectPrefab` (or, with `ShouldInstantiate` off, its own scene object) under the
// sequence and removes it `LifeTime` seconds later.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

class SequencePart : public engine::Behaviour<SequencePart> {
 public:
  bool ShouldInstantiate = true;
  engine::Ref<engine::GameObject> EffectPrefab;
  float LifeTime = 0;
  float CallNextDelay = 0;  // from this piece's start call to the next piece's
  float Delay = 0;          // from this piece's start call to its appearance

 private:
  engine::Ref<engine::Transform> _transformParent;

 public:
  void Run(engine::Transform& transformParent);
  void InternalRun();

  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(EffectPrefab, _transformParent); }
};

}  // namespace game
