#pragma once
// A bow: pushes its arrow itself.
#include "game/weapons/launcher.h"

namespace game {

class bow : public Launcher<bow> {};

}  // namespace game
