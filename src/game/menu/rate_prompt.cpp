/*
 * Counts the menu's start-ups in the stored settings and, on the due ones, swaps the main menu for
 * the rate window.
 */
#include "game/menu/rate_prompt.h"

#include <climits>

#include "engine/core/world.h"
#include "game/arena/stored_keys.h"

namespace game {

void RatePrompt::Start() {
  engine::Settings& store = world().settings();
  const int stored = store.GetInt(keys::kMenuStarts, 0);
  const int starts = stored >= 0 && stored < INT_MAX ? stored + 1 : 1;  // a bad count starts again
  store.SetInt(keys::kMenuStarts, starts);
  const int state = store.GetInt(keys::kRateState, 0);
  // With `every` at 3, starts 3, 6 and 9 pass; testing `every <= 0` first keeps the remainder from
  // dividing by zero.
  if (every <= 0 || starts % every != 0 || (state != 0 && state != 1)) return;
  if (engine::GameObject* menu = Menu.get()) menu->SetActive(false);
  if (engine::GameObject* window = RateWindow.get()) window->SetActive(true);
}

}  // namespace game
