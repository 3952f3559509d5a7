#pragma once
// A marker: objects that carry it are balls. No behaviour of its own.
#include "engine/core/component.h"

namespace game {

class Ball : public engine::Behaviour<Ball> {};

}  // namespace game
