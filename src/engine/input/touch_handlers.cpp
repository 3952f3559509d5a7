/*
 * Ties a binding to its world's Input: enabling registers it for dispatch, and disabling removes
 * it and abandons any touch in progress.
 */
#include "engine/input/touch_handlers.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

void TouchHandlers::Bind(Component& target, std::string downMethod, std::string holdMethod, std::string upMethod) {
  if (!downMethod.empty()) onDown.AddBoundListener(target, std::move(downMethod));
  if (!holdMethod.empty()) onHold.AddBoundListener(target, std::move(holdMethod));
  if (!upMethod.empty()) onUp.AddBoundListener(target, std::move(upMethod));
}

void TouchHandlers::OnEnable() {
  if (Input* in = Input::Of(world())) in->Register(*this);
}

void TouchHandlers::OnDisable() {
  // A dispatch under way walks a copied list, so this flag is what stops its remaining calls.
  touching_ = false;
  if (Input* in = Input::Of(world())) in->Unregister(*this);
}

}  // namespace engine
