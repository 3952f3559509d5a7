#pragma once
// A button that asks the host for a native advert of one type; nothing is awaited.
#include <string>

#include "engine/core/component.h"

namespace game {

class ShowAdOnClickBtn : public engine::Behaviour<ShowAdOnClickBtn> {
 public:
  std::string typeId = "108";

  void OnEnable();
  void OnClick();

 private:
  bool connected_ = false;
};

}  // namespace game
