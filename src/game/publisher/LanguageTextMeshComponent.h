#pragma once
// A 3D text in two languages; switched at every scene load and each time it is enabled.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/publisher/Language.h"

namespace engine {
class TextMesh;
}

namespace game {

class LanguageTextMeshComponent : public engine::Behaviour<LanguageTextMeshComponent> {
 public:
  engine::Ref<engine::TextMesh> mText;  // empty: the 3D text on this object
  std::string ChineseText;
  std::string EnglishText;

  void VisitRefs(engine::RefVisitor& visit) override { visit(mText); }

  void OnEnable();
  void ChangLanguage(Language language);
};

}  // namespace game
