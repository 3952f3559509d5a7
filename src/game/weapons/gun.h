#pragma once
// A gun: aims at the first target point and lets its bullet launch itself.
#include "game/weapons/launcher.h"

namespace game {

class gun : public Launcher<gun> {};

}  // namespace game
