/*
 * Gives a 3D text one of two stored strings, picked by LanguageText. The language comes from the
 * run's record in OnEnable, or from LanguageManager calling ChangLanguage after a scene load.
 */
#include "game/publisher/LanguageTextMeshComponent.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/text_mesh.h"
#include "game/publisher/LanguageManager.h"
#include "game/publisher/language_text.h"

namespace game {

void LanguageTextMeshComponent::OnEnable() { ChangLanguage(LanguageManager::mLanguage(world())); }

void LanguageTextMeshComponent::ChangLanguage(Language language) {
  // Searches this object only while no 3D text is set, so an assigned one is never replaced.
  if (!mText) mText = gameObject().GetComponent<engine::TextMesh>();
  engine::TextMesh* label = mText.get();
  if (!label) {
    engine::Log::Error("LanguageTextMeshComponent on '", gameObject().name(), "': no 3D text to switch");
    return;
  }
  label->SetText(LanguageText(language, ChineseText, EnglishText));
}

}  // namespace game
