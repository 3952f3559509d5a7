#pragma once
// The developers' key R: when R went down in this frame, every stored setting is erased. More
// than one behaviour of a scene may listen for it (the loading scene's loader and the language
// manager that outlives every scene), so one press erases once, whichever of them runs first.
namespace engine {
class World;
}

namespace game {

// Erases the store when the key R went down in this frame and nothing erased it yet in this
// frame; returns whether this call erased it.
bool EraseStoreOnKeyR(engine::World& world);

}  // namespace game
