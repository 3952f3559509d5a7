#pragma once
// The stand of an effect weapon (a beam or a blaster) placed from the weapon bar: it keeps
// facing the target's first aim point ("playerPoint") and goes when the finger is lifted
// ("mouseUp"). It pays nothing and draws nothing from the pool; the effect weapon on its muzzle
// does the shooting.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class fxCarrier : public engine::Behaviour<fxCarrier> {
 public:
  void Start();
  void FixedUpdate();
  void mouseUp();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(_aimPoint); }

 private:
  void Aim();
  engine::Ref<engine::GameObject> _aimPoint;
};

}  // namespace game
