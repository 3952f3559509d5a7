#pragma once
// The operation kinds the host may ask the game to start ("callAcceptOperate").
namespace game {

struct ZOperate {
  static constexpr const char* LBR = "Lucky bag rain";
  static constexpr const char* RP = "Random props";
};

}  // namespace game
