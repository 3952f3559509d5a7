#pragma once
// A prop launcher: fires like the bow.
#include "game/weapons/launcher.h"

namespace game {

class prop : public Launcher<prop> {};

}  // namespace game
