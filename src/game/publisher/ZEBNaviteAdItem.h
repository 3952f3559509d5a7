#pragma once
// One native advert as the host describes it.
#include <string>
#include <vector>

namespace game {

struct ZEBNaviteAdItem {
  std::string adId;
  std::string title;
  std::string desc;
  std::string source;
  std::string icon;  // address of the floating icon's picture
  std::vector<std::string> imgUrlList;
  std::vector<std::string> videoUrlList;
  std::vector<std::string> videoRatio;
  std::string logoUrl;
  std::string clickBtnTxt;
  int creativeType = 0;
  int interactionType = 0;
};

}  // namespace game
