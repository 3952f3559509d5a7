#pragma once
// How a native advert's close button looks and where taps count as advert clicks.
namespace game {

struct ZEBADConfig {
  bool closeBgBtn = false;  // a tap on the close area counts as an advert click
  bool isTest = false;      // the close area is drawn visibly
  bool isTextBtn = false;   // a tap on the text group counts as an advert click
  int closeBtnWidth = 0;
  int closeBtnHeight = 0;
  int closePosX = 0;
  int closePosY = 0;  // downward from the anchor
};

}  // namespace game
