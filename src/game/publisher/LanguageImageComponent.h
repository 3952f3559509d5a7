#pragma once
// A picture in two languages; switched by the language manager at every scene load (also on
// inactive objects), never by itself.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "game/publisher/Language.h"

namespace engine {
class Image;
}

namespace game {

class LanguageImageComponent : public engine::Behaviour<LanguageImageComponent> {
 public:
  engine::Ref<engine::Image> mImage;  // empty: the image on this object
  engine::Sprite ChineseSprite;
  engine::Sprite EnglishSprite;

  void VisitRefs(engine::RefVisitor& visit) override { visit(mImage); }

  void ChangLanguage(Language language);
};

}  // namespace game
