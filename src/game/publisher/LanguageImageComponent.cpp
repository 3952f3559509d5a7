/*
 * Shows the sprite of the requested language on an image, and logs an error if there is none.
 */
#include "game/publisher/LanguageImageComponent.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"

namespace game {

void LanguageImageComponent::ChangLanguage(Language language) {
  // Looked up once and then reused; a preset reference takes precedence.
  if (!mImage) mImage = gameObject().GetComponent<engine::Image>();
  engine::Image* image = mImage.get();
  if (!image) {
    engine::Log::Error("LanguageImageComponent on '", gameObject().name(), "': no image to switch");
    return;
  }
  image->sprite = language == Language::Chinese ? ChineseSprite : EnglishSprite;
}

}  // namespace game
