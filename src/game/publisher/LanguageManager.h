#pragma once
// The run's language: the first manager of the run keeps itself across scene loads, takes its
// `initLanguage` as the language of the whole run and, after every scene load, pushes it into
// every language component of the scene (inactive ones included). Later managers remove
// themselves. On developer runs the key R erases the stored settings.
#include "engine/core/component.h"
#include "engine/core/scenes.h"
#include "game/publisher/Language.h"

namespace game {

class LanguageManager : public engine::Behaviour<LanguageManager> {
 public:
  Language initLanguage = Language::English;
  // Whether the key R erases every stored setting (developer runs only).
  bool eraseOnKeyR = false;

  // The language of this world's run (English until a manager sets it).
  static Language mLanguage(engine::World& world);
  // Whether a manager already holds the run.
  static bool isLoad(engine::World& world);

  void Awake();
  void OnDestroy();
  void Update();

  void ChangLanguge();
  void loadedEve(const engine::SceneInfo& scene);

 private:
  int sceneListener_ = 0;
};

}  // namespace game
