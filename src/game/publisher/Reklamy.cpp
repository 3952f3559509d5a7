/*
 * Keeps one timer alive across scene loads and chains two delayed calls. A load outside
 * "charSelect" asks for reklam after 0.5 seconds, and reklam asks for ReklamaON 30 seconds later
 * unless reklama is set. OnMessage maps the names given to Invoke to the methods, so the strings
 * in both places must stay the same.
 */
#include "game/publisher/Reklamy.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

namespace {
constexpr float kCheckAfterLoad = 0.5f;
constexpr float kAdvertAfter = 30.0f;

// Climbs to the topmost parent, because the timer is kept or destroyed together with the whole
// hierarchy it sits in.
engine::GameObject& RootOf(engine::GameObject& obj) {
  engine::Transform* t = &obj.transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}
}  // namespace

Reklamy* Reklamy::Instance(engine::World& world) {
  // Counts only a timer that has claimed the role in Awake, so a newcomer finds the earlier one
  // and not itself.
  for (Reklamy* r : world.FindObjectsOfType<Reklamy>(true))
    if (r->instance_) return r;
  return nullptr;
}

void Reklamy::Awake() {
  if (Reklamy* first = Instance(world()); first && first != this) {
    world().Destroy(RootOf(gameObject()));
    return;
  }
  instance_ = true;
  RootOf(gameObject()).DontDestroyOnLoad();
  engine::Ref<Reklamy> self(this);
  sceneListener_ = world().scenes().AddLoadedListener([self](const engine::SceneInfo&) {
    if (Reklamy* r = self.get()) r->SceneLoaded();
  });
}

void Reklamy::OnDestroy() {
  if (sceneListener_ != 0) world().scenes().RemoveLoadedListener(sceneListener_);
}

bool Reklamy::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name == "reklam") {
    reklam();
    return true;
  }
  if (name == "ReklamaON") {
    ReklamaON();
    return true;
  }
  return false;
}

void Reklamy::SceneLoaded() {
  if (world().scenes().activeScene().name != "charSelect") Invoke("reklam", kCheckAfterLoad);
}

void Reklamy::reklam() {
  if (!reklama) Invoke("ReklamaON", kAdvertAfter);
}

void Reklamy::ReklamaON() {
  engine::Log::Info("ReklamaON");
  reklama = false;
}

}  // namespace game
