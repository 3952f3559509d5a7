#pragma once
// The treasure offer: taps fill a bar that drains by itself; half full asks for a video.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class Treasure : public engine::Behaviour<Treasure> {
 public:
  engine::Ref<engine::Image> bar;
  engine::Ref<engine::Button> button;
  float passTime = 0;

  void VisitRefs(engine::RefVisitor& visit) override { visit(bar, button); }

  void OnEnable();
  void Update();
  void OnBtnCliack();
  void onDele();

 private:
  bool connected_ = false;
};

}  // namespace game
