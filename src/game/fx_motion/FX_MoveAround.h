#pragma once
// Kept on effect templates that carry it; it moves nothing.
#include "engine/core/component.h"

namespace game {

class FX_MoveAround : public engine::Behaviour<FX_MoveAround> {};

}  // namespace game
