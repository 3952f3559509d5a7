#pragma once
// Where the icon advert goes on the screen.
#include <string>

namespace game {

struct ZEBIconAd {
  int type = 0;             // 2: the small floating icon; anything else: the icon panel in full
  std::string horizontal;   // "left", "right", anything else: centre
  std::string vertical;     // "top", "bottom", anything else: middle
  int horizontal_num = 0;   // pixels from the chosen edge
  int vertical_num = 0;
};

}  // namespace game
