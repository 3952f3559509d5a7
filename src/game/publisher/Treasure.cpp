/*
 * Runs a tapping contest on a bar: OnBtnCliack adds 0.1 per tap while Update takes 0.01 away at
 * short intervals. At the half mark the offer hides itself and asks the host for a video, and an
 * earned video ends in onDele, which destroys the object.
 */
#include "game/publisher/Treasure.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"
#include "game/publisher/ZOperate.h"

namespace game {

namespace {
constexpr float kTapFill = 0.1f;
constexpr float kOpenAt = 0.5f;
constexpr float kDecayEvery = 0.025f;
constexpr float kDecayStep = 0.01f;
}  // namespace

void Treasure::OnEnable() {
  if (connected_) return;
  connected_ = true;
  if (engine::Image* b = bar.get()) b->SetFillAmount(0);
  if (engine::Button* b = button.get()) {
    engine::Ref<Treasure> self(this);
    b->onClick.AddListener([self] {
      if (Treasure* t = self.get()) t->OnBtnCliack();
    });
  }
}

void Treasure::Update() {
  passTime += world().deltaTime();
  // passTime restarts from 0, so there is at most one step per frame. At 60 frames per second the
  // limit is passed on every second frame (0.033), which drains about 0.3 per second.
  if (passTime <= kDecayEvery) return;
  if (engine::Image* b = bar.get(); b && b->fillAmount() >= kDecayStep) b->SetFillAmount(b->fillAmount() - kDecayStep);
  passTime = 0;
}

void Treasure::OnBtnCliack() {
  engine::Image* b = bar.get();
  if (!b) return;
  b->SetFillAmount(b->fillAmount() + kTapFill);
  // A little slack: ten tenths of float do not always add up to the half exactly.
  if (b->fillAmount() < kOpenAt - 1e-4f) return;
  // Emptied here because OnEnable does it only the first time; without this a later showing would
  // start half full.
  b->SetFillAmount(0);
  gameObject().SetActive(false);
  engine::Log::Info("请求视频，需要指定类型 ZOperate.LBR 或 ZOperate.RP");
  engine::Ref<Treasure> self(this);
  ClientIdeSystem::Control(world(), ClientIde::Video, ZOperate::LBR, [self](bool earned) {
    Treasure* t = self.get();
    // The answer comes later, when the offer may already be gone, so the Ref is checked before
    // use.
    if (!t || !earned) return;
    engine::Log::Info("获得道具事件处理，显示获取道具内容等");
    t->onDele();
  });
}

void Treasure::onDele() {
  engine::Log::Info("删除此预制体");
  world().Destroy(gameObject());
}

}  // namespace game
