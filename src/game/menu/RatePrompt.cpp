/*
 * Counts the menu's starts in the settings store and, on each `every`-th one, swaps the menu for
 * the rating window.
 */
#include "game/menu/RatePrompt.h"

#include "engine/core/world.h"
#include "game/arena/stored_keys.h"

namespace game {

void RatePrompt::Start() {
  engine::Settings& store = world().settings();
  const int starts = store.GetInt(keys::kMenuStarts, 0) + 1;
  store.SetInt(keys::kMenuStarts, starts);
  const int state = store.GetInt(keys::kRateState, 0);
  // With every = 5, starts 5, 10 and 15 qualify. The test for every <= 0 comes first because it
  // guards the modulo against zero.
  if (every <= 0 || starts % every != 0 || (state != 0 && state != 1)) return;
  if (engine::GameObject* menu = Menu.get()) menu->SetActive(false);
  if (engine::GameObject* window = RateWindow.get()) window->SetActive(true);
}

}  // namespace game
