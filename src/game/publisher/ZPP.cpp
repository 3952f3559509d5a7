#include "game/publisher/ZPP.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/arena/stored_keys.h"
#include "game/publisher/ChannelObj.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"
#include "game/publisher/LoadFromFileExample.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->SetActive(on);
}

// The label an info line carries, on the object itself or below it.
engine::Text* LabelOf(engine::GameObject& obj) {
  if (auto* label = obj.GetComponent<engine::Text>()) return label;
  return obj.GetComponentInChildren<engine::Text>(true);
}

void ShowLine(const engine::Ref<engine::GameObject>& line, const std::string& text, const char* field) {
  engine::GameObject* obj = line.get();
  if (text.empty() || !obj) return;
  engine::Text* label = LabelOf(*obj);
  if (!label) {
    engine::Log::Error("ZPP: ", field, " carries no label");
    return;
  }
  label->text = text;
  obj->SetActive(true);
}

}  // namespace

void ZPP::OnEnable() {
  if (started_) return;
  started_ = true;
  if (world().settings().GetString(keys::kPrivacyConsent) == keys::kAgreed) {
    openGame();
    return;
  }
  Show(hdView, false);
  Show(ppView, true);
}

void ZPP::showPP() { ClientIdeSystem::Control(world(), ClientIde::Yscl); }

void ZPP::onExit() { ClientIdeSystem::Control(world(), ClientIde::Quit); }

void ZPP::onEnter() {
  world().settings().SetString(keys::kPrivacyConsent, keys::kAgreed);
  openGame();
}

void ZPP::openGame() {
  ClientIdeSystem::Control(world(), ClientIde::EnterGame);
  showHealthAdvice();
}

void ZPP::showHealthAdvice() {
  Show(ppView, false);
  Show(AGE, false);
  Show(SCI_author, false);
  Show(SCI_number, false);
  Show(hdView, true);
  engine::Ref<ZPP> self(this);
  ClientIdeSystem::Control(world(), ClientIde::ChannelInfo, ChannelCallback([self](const ChannelObj& channel) {
                             // A record that comes after the screen has gone changes nothing.
                             if (ZPP* screen = self.get()) screen->ShowChannel(channel);
                           }));
  if (isActiveAndEnabled())
    StartRoutine(JumpAfter(kHealthAdviceSeconds));
  else
    engine::Log::Error("ZPP: the screen is not active; the next scene is not loaded");
}

// The next scene comes after the health advice and after the content packages the host named
// (a failing package ends the loading, so this never waits for ever). A path list that comes
// after the jump is not waited for.
engine::Routine ZPP::JumpAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  engine::Ref<LoadFromFileExample> packages(world().FindObjectOfType<LoadFromFileExample>(true));
  while (packages && packages->busy()) co_await engine::NextFrame{};
  JumpGameScene();
}

void ZPP::JumpGameScene() { world().scenes().LoadScene(1); }

void ZPP::ShowChannel(const ChannelObj& channel) {
  if (channel.AGE >= 1 && channel.AGE <= 4 && channel.AGE <= static_cast<int>(AGEImgArr.size())) {
    if (engine::GameObject* age = AGE.get()) {
      if (auto* picture = age->GetComponent<engine::Image>())
        picture->sprite = AGEImgArr[static_cast<size_t>(channel.AGE - 1)];
      else
        engine::Log::Error("ZPP: AGE carries no image");
      age->SetActive(true);
    }
  } else if (channel.AGE != 0) {
    engine::Log::Warning("ZPP: age rating ", channel.AGE, " has no picture");
  }
  ShowLine(SCI_author, channel.SCIauthor, "SCI_author");
  ShowLine(SCI_number, channel.SCInumber, "SCI_number");
}

}  // namespace game
