/*
 * Keeps at most one live copy of a template. Start and the two selection methods settle on an
 * index and pass it to Show, which destroys the old copy before it makes the new one.
 */
#include "game/fx_motion/DemoPrefabController.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

void DemoPrefabController::Start() {
  _currentPrefabNum = StartNum;
  if (Prefabs.empty()) return;
  const int count = static_cast<int>(Prefabs.size());
  if (StartNum < 0 || StartNum >= count) {
    engine::Log::Warning("DemoPrefabController ", gameObject().name(), ": StartNum ", StartNum, " is not one of the ", count,
                         " templates; showing the first");
    _currentPrefabNum = 0;
  }
  Show(_currentPrefabNum);
}

void DemoPrefabController::SelectNextPrefab() {
  if (Prefabs.empty()) return;
  const int count = static_cast<int>(Prefabs.size());
  // With 3 templates index 2 goes on to 0; the previous button takes 0 back to 2.
  _currentPrefabNum = _currentPrefabNum + 1 >= count ? 0 : _currentPrefabNum + 1;
  Show(_currentPrefabNum);
}

void DemoPrefabController::SelectePrevPrefab() {
  if (Prefabs.empty()) return;
  const int count = static_cast<int>(Prefabs.size());
  _currentPrefabNum = _currentPrefabNum - 1 < 0 ? count - 1 : _currentPrefabNum - 1;
  Show(_currentPrefabNum);
}

// The list is indexed unchecked, so callers must pass a number within it.
void DemoPrefabController::Show(int n) {
  engine::World& w = world();
  if (engine::GameObject* current = _currentInstance.get()) w.Destroy(*current);
  // Cleared before the template is looked at, so a missing template leaves no reference to the
  // destroyed copy.
  _currentInstance = nullptr;
  const engine::GameObject* tpl = Prefabs[static_cast<size_t>(n)].get();
  if (!tpl) {
    engine::Log::Warning("DemoPrefabController ", gameObject().name(), ": template ", n, " is missing");
    return;
  }
  engine::GameObject& copy = w.Instantiate(*tpl);
  // Switched on explicitly, so that a template kept inactive still shows.
  copy.SetActive(true);
  _currentInstance = copy;
}

}  // namespace game
