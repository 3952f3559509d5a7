/*
 * Writes one of two stored texts into a label, picked by LanguageText. OnEnable pulls the language
 * of the run, while LanguageManager pushes it through ChangLanguage after a scene load.
 */
#include "game/publisher/LanguageTextComponent.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/publisher/LanguageManager.h"
#include "game/publisher/language_text.h"

namespace game {

void LanguageTextComponent::OnEnable() { ChangLanguage(LanguageManager::mLanguage(world())); }

void LanguageTextComponent::ChangLanguage(Language language) {
  // An assigned label wins; otherwise the one found here is kept for later switches.
  if (!mText) mText = gameObject().GetComponent<engine::Text>();
  engine::Text* label = mText.get();
  if (!label) {
    engine::Log::Error("LanguageTextComponent on '", gameObject().name(), "': no label to switch");
    return;
  }
  label->text = LanguageText(language, ChineseText, EnglishText);
}

}  // namespace game
