#pragma once
// Hides the view that covers the screen while the host prepares an advert: when the mask is
// first enabled, and whenever the host says "abMask".
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class ZADMask : public engine::Behaviour<ZADMask> {
 public:
  engine::Ref<engine::GameObject> View;

  void VisitRefs(engine::RefVisitor& visit) override { visit(View); }

  void OnEnable();
  // Hides the view, whatever the text says.
  void Show(std::string_view text);

 private:
  void Hide();
  bool enabledOnce_ = false;
};

}  // namespace game
