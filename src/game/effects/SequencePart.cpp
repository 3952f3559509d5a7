/*
 * Run remembers the parent and schedules InternalRun, which arrives as a message after the delay
 * and does the showing.
 */
#include "game/effects/SequencePart.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

// The parent is stored because the delayed message carries no arguments.
void SequencePart::Run(engine::Transform& transformParent) {
  _transformParent = transformParent;
  Invoke("InternalRun", Delay);
}

void SequencePart::InternalRun() {
  engine::Transform* parent = _transformParent.get();
  if (!parent) return;  // the sequence went while this piece waited
  engine::GameObject* run = nullptr;
  if (ShouldInstantiate) {
    const engine::GameObject* prefab = EffectPrefab.get();
    if (!prefab) {
      engine::Log::Warning("SequencePart '", gameObject().name(), "': no effect template to run");
      return;
    }
    run = &world().Instantiate(*prefab);
  } else {
    // Here the timed Destroy below takes this component along with its object, so the sequence
    // later finds the slot empty and skips it.
    run = &gameObject();
  }
  run->SetActive(true);
  run->transform().SetParent(parent);
  // The template's own position is an offset from the sequence.
  if (ShouldInstantiate) run->transform().SetPosition(parent->position() + EffectPrefab->transform().position());
  // LifeTime counts from the appearance, not from Run, so Delay 1 and LifeTime 2 remove it 3 s
  // after Run.
  world().Destroy(*run, LifeTime);
}

bool SequencePart::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "InternalRun") return false;
  InternalRun();
  return true;
}

}  // namespace game
