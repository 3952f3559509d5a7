/*
 * Requests the load of build index 1 on the first enable without reading the stored consent;
 * onEnter stores the agreement first and then takes the same openGame() path.
 */
#include "game/publisher/ZPrivacyPolicy.h"

#include "engine/core/world.h"
#include "game/arena/stored_keys.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"

namespace game {

void ZPrivacyPolicy::OnEnable() {
  // The flag is never cleared, so enabling the same instance again requests no second load.
  if (started_) return;
  started_ = true;
  openGame();
}

void ZPrivacyPolicy::openGame() { world().scenes().LoadScene(1); }

void ZPrivacyPolicy::showPPScene() { world().scenes().LoadScene("ZPrivacyPolicy"); }

void ZPrivacyPolicy::showPP() { ClientIdeSystem::Control(world(), ClientIde::Yscl); }

void ZPrivacyPolicy::onExit() { ClientIdeSystem::Control(world(), ClientIde::Quit); }

void ZPrivacyPolicy::onEnter() {
  world().settings().SetString(keys::kPrivacyConsent, keys::kAgreed);
  openGame();
}

}  // namespace game
