#pragma once
// The coins a hit pays, as the benchmarks copy them: the game's coin behaviour and the child it
// spins, without the model and material the play scene gives them (no renderer runs here).
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/weapons/coinMove.h"

namespace bench {

inline void RegisterBareCoin(engine::World& world) {
  world.RegisterResource("FX/coin", [](engine::World& w, engine::GameObject& root) {
    root.AddComponent<game::coinMove>();
    w.CreateObject("coin", &root.transform());
  });
}

}  // namespace bench
