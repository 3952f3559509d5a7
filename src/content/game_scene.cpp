// The play scene "game": the arena, the target, the weapon bar and the manager that ties them
// together, wired as a scene editor would wire them.
#include "content/game_scene.h"

#include "content/game_parts.h"
#include "content/advert_panels.h"
#include "content/publisher_objects.h"
#include "content/publisher_parts.h"
#include "content/registry.h"
#include "content/sounds.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/input/touch_handlers.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/arena/gameManage.h"
#include "game/controls/ObjectsPooler.h"
#include "game/controls/control.h"
#include "game/weapons/PhysicsUpdateRate.h"
#include "game/weapons/UICompatibility.h"
#include "game/weapons/coin_point_anchor.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;
using namespace game_scene;

// Seconds an auto-fire weapon stands and fires.
constexpr float kAutoFireSeconds = 90;

void InstallServices(World& world) {
  engine::PhysicsWorld::Of(world).SetGravity({0, -9.81f, 0});
  if (!engine::Input::Of(world)) engine::Input::Install(world);
  if (!engine::EventSystem::Of(world)) engine::EventSystem::Install(world);
}

// Clicks of a button call `fn` on the manager, if it still exists.
template <class Fn>
void OnClick(GameObject& button, Ref<game::gameManage> manager, Fn fn) {
  button.GetComponent<engine::Button>()->onClick.AddListener([manager, fn] {
    if (auto* m = manager.get()) fn(*m);
  });
}

void WireWeaponBar(const HudBuild& hud, game::gameManage& manager) {
  Ref<game::gameManage> m(manager);
  Ref<GameObject> opener(*hud.showWeapons);
  OnClick(*hud.showWeapons, m, [opener](game::gameManage& gm) { gm.ShowWeaponsSelector(opener.get()); });
  OnClick(*hud.prev, m, [](game::gameManage& gm) { gm.PrevPage(); });
  OnClick(*hud.next, m, [](game::gameManage& gm) { gm.NextPage(); });
  OnClick(*hud.menu, m, [](game::gameManage& gm) { gm.btnCharSelect(); });
  for (size_t i = 0; i < hud.tabs.size(); ++i) {
    Ref<GameObject> list(*hud.lists[i]);
    OnClick(*hud.tabs[i], m, [list](game::gameManage& gm) { gm.ShowList(list.get()); });
  }
  // Picking a weapon shows its group's own auto-fire button again (the press has just hidden
  // every idle one). A binding of the template, so every weapon button the manager makes has
  // it, naming its own auto-fire button; a group without one (no auto-fire) names none.
  hud.templateAttack->GetComponent<engine::Button>()->onClick.AddBoundListener(manager, "ShowButton",
                                                                               Ref<GameObject>(*hud.templateAutoFire));
}

// A plain button of the scene: no host command, no price.
void WireDeveloperButtons(World& world, const HudBuild& hud, game::gameManage& manager) {
  if (!ContentOptions::Of(world).dev) return;
  GameObject& unlockAll = BuildDeveloperButtons(world, hud);
  OnClick(unlockAll, Ref<game::gameManage>(manager), [](game::gameManage& gm) { gm.BuyAllItems(); });
}

GameObject& Music(World& world) {
  auto& music = world.CreateObject("music");
  auto& source = music.AddComponent<engine::AudioSource>();
  source.SetClip(sounds::MusicLoop());
  source.SetLoop(true);
  source.SetPlayOnAwake(true);
  return music;
}

void BuildManager(World& world, const ArenaBuild& arena, const TargetBuild& targets, const ArsenalBuild& arsenal,
                  const HudBuild& hud, GameObject& music) {
  auto& obj = world.CreateObject("gameManage");
  obj.SetTag("gameManage");
  auto& hits = obj.AddComponent<engine::AudioSource>();  // plays the hit sounds
  hits.SetPlayOnAwake(false);

  auto& gm = obj.AddComponent<game::gameManage>();
  for (auto* c : targets.characters) gm.charObj.emplace_back(*c);
  for (auto* a : arsenal.atkObj) gm.atkObj.emplace_back(*a);
  gm.atkObjPiece = arsenal.prices;
  gm.wqImage = arsenal.icons;
  for (auto* p : arena.autoFirePoints) gm.autoFirePoint.emplace_back(*p);
  gm.btn = Ref<GameObject>(*hud.buttonTemplate);
  for (int v = 0; v < sounds::kHitThumpVariants; ++v) gm.HitClips.push_back(sounds::HitThump(v));
  gm.autoFireCD = kAutoFireSeconds;
  gm.coinText = Ref<engine::Text>(*hud.coinText);
  gm.noMoneyUI = Ref<GameObject>(*hud.noMoney);
  gm.getAtkObjUI = Ref<GameObject>(*hud.getAtkObj);
  for (auto* t : targets.itemTypes) gm.ShopItemsTypes.emplace_back(*t);
  for (auto* l : hud.lists) gm.WeaponCategories.emplace_back(*l);
  gm.PrevButton = Ref<GameObject>(*hud.prev);
  gm.NextButton = Ref<GameObject>(*hud.next);
  gm.WeaponsSelector = Ref<GameObject>(*hud.selector);
  gm.MusicSource = Ref<engine::AudioSource>(*music.GetComponent<engine::AudioSource>());
  gm.cs1 = Ref<engine::CanvasScaler>(*hud.cs1);
  gm.cs2 = Ref<engine::CanvasScaler>(*hud.cs2);

  auto& touch = obj.AddComponent<game::control>();
  obj.AddComponent<game::ObjectsPooler>();

  // The scene's touch input drives the placement controller.
  auto& input = obj.AddComponent<engine::TouchHandlers>();
  Ref<game::control> ctl(touch);
  input.onDown.AddListener([ctl] {
    if (auto* c = ctl.get()) c->OnMouseButtonDown();
  });
  input.onHold.AddListener([ctl] {
    if (auto* c = ctl.get()) c->OnMouseButton();
  });
  input.onUp.AddListener([ctl] {
    if (auto* c = ctl.get()) c->OnMouseButtonUp();
  });
  WireWeaponBar(hud, gm);
  WireDeveloperButtons(world, hud, gm);
}

void BuildGame(World& world) {
  InstallServices(world);
  World::BuildScope scope(world);
  ArenaBuild arena = BuildArena(world);
  BuildShootingShelf(world);
  TargetBuild targets = BuildTargets(world);
  ArsenalBuild arsenal = BuildArsenal(world);
  HudBuild hud = BuildHud(world);
  auto& coinTarget = arena.coinPoint->AddComponent<game::CoinPointAnchor>();
  coinTarget.counter = Ref<engine::RectTransform>(*hud.coinTarget);
  coinTarget.counterPop = Ref<engine::Animator>(*hud.coinPop);
  GameObject& music = Music(world);

  auto& rate = world.CreateObject("physics rate");
  rate.AddComponent<game::PhysicsUpdateRate>().updatesPerSecond = 60;
  rate.AddComponent<game::UICompatibility>();

  BuildManager(world, arena, targets, arsenal, hud, music);
  AddPublisherObjects(world);
  AddAdvertPanels(world);
  AddOperations(world, {0, 5, -1.5f});  // props drop between the camera and the target
}

}  // namespace

void RegisterGameScene(World& world, int buildIndex) {
  RegisterCoinResource(world);
  RegisterTankResource(world);
  world.scenes().Register("game", buildIndex, BuildGame);
}

}  // namespace content
