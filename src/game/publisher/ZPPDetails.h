#pragma once
// The policy details view: asks the host for the policy text, puts it into the scrolling label
// (the host's "-1" keeps the text there) and opens the view at the top of the text.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class ZPPDetails : public engine::Behaviour<ZPPDetails> {
 public:
  engine::Ref<engine::Text> contetText;
  engine::Ref<engine::GameObject> View;
  engine::Ref<engine::ScrollRect> scrollView;

  void VisitRefs(engine::RefVisitor& visit) override { visit(contetText, View, scrollView); }

  void show();
  void hide();

 private:
  void ShowText(const std::string& text);
};

}  // namespace game
