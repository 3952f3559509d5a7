/*
 * Keeps the run's language in a system of the world and not in the manager, so the static getters
 * can answer from any component. The first Awake fills that record and subscribes to scene loads;
 * each load then goes through loadedEve to ChangLanguge, which hands the language to the
 * components it finds. A component enabled between loads reads the same record through mLanguage.
 */
#include "game/publisher/LanguageManager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/arena/store_erase.h"
#include "game/publisher/LanguageImageComponent.h"
#include "game/publisher/LanguageTextComponent.h"
#include "game/publisher/LanguageTextMeshComponent.h"

namespace game {
namespace {

// What the class shares for one run; one per world, so that separate worlds never meet.
struct LanguageRun : engine::System {
  Language language = Language::English;
  bool isLoad = false;
};

// Creates the record on first use. The two getters only look it up, so asking before a manager has
// awoken leaves the world unchanged.
LanguageRun& RunOf(engine::World& world) {
  if (auto* run = world.GetSystem<LanguageRun>()) return *run;
  return world.AddSystem<LanguageRun>();
}

}  // namespace

Language LanguageManager::mLanguage(engine::World& world) {
  auto* run = world.GetSystem<LanguageRun>();
  return run ? run->language : Language::English;
}

bool LanguageManager::isLoad(engine::World& world) {
  auto* run = world.GetSystem<LanguageRun>();
  return run && run->isLoad;
}

void LanguageManager::Awake() {
  LanguageRun& run = RunOf(world());
  // Leaves before subscribing, so a surplus manager keeps listener number 0 and its OnDestroy has
  // nothing to remove.
  if (run.isLoad) {
    world().Destroy(gameObject());
    return;
  }
  run.isLoad = true;
  run.language = initLanguage;
  gameObject().DontDestroyOnLoad();
  // The listener holds a Ref and not `this`, so a call after the manager is gone finds null and
  // does nothing.
  engine::Ref<LanguageManager> self(this);
  sceneListener_ = world().scenes().AddLoadedListener([self](const engine::SceneInfo& scene) {
    if (LanguageManager* manager = self.get()) manager->loadedEve(scene);
  });
}

void LanguageManager::OnDestroy() {
  if (sceneListener_ != 0) world().scenes().RemoveLoadedListener(sceneListener_);
}

void LanguageManager::Update() {
  if (eraseOnKeyR) EraseStoreOnKeyR(world());
}

void LanguageManager::loadedEve(const engine::SceneInfo&) { ChangLanguge(); }

void LanguageManager::ChangLanguge() {
  const Language language = mLanguage(world());
  engine::Log::Info("=======================", NameOf(language));
  for (auto* c : world().FindObjectsOfType<LanguageImageComponent>(true)) c->ChangLanguage(language);
  for (auto* c : world().FindObjectsOfType<LanguageTextComponent>(true)) c->ChangLanguage(language);
  for (auto* c : world().FindObjectsOfType<LanguageTextMeshComponent>(true)) c->ChangLanguage(language);
}

}  // namespace game
