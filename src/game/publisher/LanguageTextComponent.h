#pragma once
// A label in two languages; switched at every scene load and each time it is enabled.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/publisher/Language.h"

namespace engine {
class Text;
}

namespace game {

class LanguageTextComponent : public engine::Behaviour<LanguageTextComponent> {
 public:
  engine::Ref<engine::Text> mText;  // empty: the label on this object
  std::string ChineseText;
  std::string EnglishText;

  void VisitRefs(engine::RefVisitor& visit) override { visit(mText); }

  void OnEnable();
  void ChangLanguage(Language language);
};

}  // namespace game
