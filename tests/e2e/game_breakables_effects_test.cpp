// The breakable props, the breaker gun and the effect guns of the real play scene, selected
// through the weapon bar and placed by touch as a player does.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/render/renderer.h"
#include "engine/physics/physics.h"
#include "game/arena/WeaponItem.h"
#include "game/controls/ObjectsPooler.h"
#include "game/controls/control.h"
#include "game/weapons/BulletsDamage.h"
#include "game/weapons/DorvatProjectileScript.h"
#include "game/weapons/KeswinProjectileScript.h"
#include "game/weapons/VardelProjectileScript.h"
#include "game/weapons/arrow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/destruction.h"
#include "game/weapons/gun.h"
#include "game/weapons/prop.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

constexpr const char* kTabs[] = {"tabWeapon", "tabGun", "tabItem", "tabSpecial"};
constexpr int kPageSize = 12;

int IndexOf(GameRun& run, std::string_view name) {
  auto& atk = run.manager().atkObj;
  for (size_t i = 0; i < atk.size(); ++i)
    if (atk[i] && atk[i]->name() == name) return static_cast<int>(i);
  return -1;
}

// Unlocks the attack object of that name in the store before the scene starts.
GameRun UnlockedRun(std::string_view name) {
  int index = -1;
  {
    GameRun probe;
    index = IndexOf(probe, name);
  }
  return GameRun([index](engine::Settings& s) { s.SetInt("atkObj" + std::to_string(index), 1); });
}

// Opens the weapon bar on the attack object's list and page, presses it and closes the bar.
void SelectThroughTheWeaponBar(GameRun& run, int index) {
  GameObject* tpl = run.manager().atkObj[static_cast<size_t>(index)].get();
  const auto category = static_cast<int>(tpl->GetComponent<game::WeaponItem>()->Category);
  const std::string button = "weapon " + std::to_string(index);
  ASSERT_TRUE(run.Click("btnShowWeapons"));
  ASSERT_TRUE(run.Click(kTabs[category]));
  engine::Transform* list = run.manager().WeaponCategories[static_cast<size_t>(category)]->transform().Find(button);
  ASSERT_NE(list, nullptr) << button;
  for (int page = list->GetSiblingIndex() / kPageSize; page > 0; --page) ASSERT_TRUE(run.Click("NextButton"));
  ASSERT_TRUE(run.Click(button + "/btnAtkObj")) << button;
  ASSERT_EQ(run.world().FindWithTag("gameManage")->GetComponent<game::control>()->objNum, index);
  run.Down(0.5f, 0.85f);  // this touch only closes the selector
  run.Up(0.5f, 0.85f);
}

struct Placed {
  GameRun run;
  int index;
};

template <class Launcher>
GameObject* BulletTemplateOf(GameRun& run, int index) {
  return run.manager().atkObj[static_cast<size_t>(index)]->GetComponent<Launcher>()->bullet.get();
}

std::vector<GameObject*> PoolObjects(GameRun& run) {
  std::vector<GameObject*> out;
  for (auto& r : run.world().FindWithTag("gameManage")->GetComponent<game::ObjectsPooler>()->ProjectilePool)
    if (r) out.push_back(r.get());
  return out;
}

TEST(GameBreakablesEffects, TheSceneHasThePropsTheBreakerTheEffectGunsAndDestructibleObjects) {
  GameRun run;
  run.Frames(1);
  for (const char* name : {"melon cannon", "bottle thrower", "crate launcher"}) {
    int i = IndexOf(run, name);
    ASSERT_GE(i, 0) << name;
    GameObject* prop = BulletTemplateOf<game::prop>(run, i);
    ASSERT_NE(prop, nullptr) << name;
    auto* breakable = prop->GetComponent<game::destruction>();
    ASSERT_NE(breakable, nullptr) << name;
    EXPECT_NE(prop->GetComponent<game::arrow>(), nullptr) << name;
    EXPECT_FALSE(breakable->Chunks.empty()) << name;
    EXPECT_FALSE(breakable->HidingObjs.empty()) << name;
    EXPECT_TRUE(breakable->FX) << name;
    EXPECT_NE(prop->GetComponent<engine::AudioSource>(), nullptr) << name << " has a break sound";
    for (auto& c : breakable->Chunks) EXPECT_NE(c->GetComponent<engine::Rigidbody>(), nullptr) << c->name();
  }
  GameObject* slug = BulletTemplateOf<game::gun>(run, IndexOf(run, "breaker"));
  ASSERT_NE(slug, nullptr);
  EXPECT_NE(slug->GetComponent<game::BulletsDamage>(), nullptr);
  EXPECT_EQ(slug->GetComponent<game::BulletsDamage>()->Damage, 34);
  EXPECT_NE(BulletTemplateOf<game::gun>(run, IndexOf(run, "frost caster"))->GetComponent<game::VardelProjectileScript>(), nullptr);
  EXPECT_NE(BulletTemplateOf<game::gun>(run, IndexOf(run, "comet gun"))->GetComponent<game::KeswinProjectileScript>(), nullptr);
  auto* venom = BulletTemplateOf<game::gun>(run, IndexOf(run, "venom gun"))->GetComponent<game::DorvatProjectileScript>();
  ASSERT_NE(venom, nullptr);
  ASSERT_EQ(venom->trailParticles.size(), 1u);
  EXPECT_NE(venom->trailParticles[0]->name().find("Trail"), std::string::npos);
  EXPECT_NE(venom->projectileParticle->transform().Find(venom->trailParticles[0]->name()), nullptr);
  EXPECT_GE(run.world().FindGameObjectsWithTag("Destructible").size(), 4u);
}

// A melon thrown at the target pays and bursts; the first melon drawn again is whole.
TEST(GameBreakablesEffects, AThrownMelonPaysBreaksOnTheTargetAndFliesWholeWhenFiredAnew) {
  GameRun run = UnlockedRun("melon cannon");
  run.Frames(2);
  const int index = IndexOf(run, "melon cannon");
  SelectThroughTheWeaponBar(run, index);
  run.Down(0.5f, 0.85f);
  run.Frames(1);
  std::vector<GameObject*> pool = PoolObjects(run);
  ASSERT_EQ(pool.size(), 10u);
  Ref<GameObject> first(pool[0]);
  ASSERT_TRUE(first->activeSelf()) << "the first shot";
  auto* breakable = first->GetComponent<game::destruction>();
  for (int i = 0; i < 90 && !breakable->broken(); ++i) run.Frames(1);
  ASSERT_TRUE(breakable->broken()) << "the melon burst on the target";
  EXPECT_GT(run.manager().coinCount, 0);
  EXPECT_TRUE(breakable->FX->activeSelf());
  EXPECT_TRUE(breakable->Chunks[0]->activeSelf());
  // The launcher's 3 s return, then the next shot draws the first melon again.
  for (int i = 0; i < 4 * 60 && first->activeSelf(); ++i) run.Frames(1);
  ASSERT_FALSE(first->activeSelf());
  for (auto& c : breakable->Chunks) EXPECT_FALSE(c->activeSelf()) << "the return switched every child off";
  for (int i = 0; i < 60 && !first->activeSelf(); ++i) run.Frames(1);
  ASSERT_TRUE(first->activeSelf());
  EXPECT_FALSE(breakable->broken());
  EXPECT_EQ(breakable->Health, 100);
  EXPECT_TRUE(breakable->HidingObjs[0]->activeSelf());
  EXPECT_FALSE(breakable->FX->activeSelf());
  for (auto& c : breakable->Chunks) EXPECT_FALSE(c->activeSelf());
  EXPECT_TRUE(first->GetComponent<engine::Renderer>()->enabled());
  run.Up(0.5f, 0.85f);
}

// The real crate and the real breaker slug: worn down by the third slug, broken by a press, and
// a contact at exactly its strength leaves it whole.
TEST(GameBreakablesEffects, TheCrateBreaksOnTheThirdBreakerSlugOnAPressAndOnlyAboveItsStrength) {
  GameRun run;
  run.Frames(2);
  GameObject* crateT = BulletTemplateOf<game::prop>(run, IndexOf(run, "crate launcher"));
  GameObject* slugT = BulletTemplateOf<game::gun>(run, IndexOf(run, "breaker"));
  engine::World& w = run.world();
  const Vec3 at{4, 1, -3};  // open floor, away from the target
  GameObject& crate = w.Instantiate(*crateT, at, engine::Quat::Identity());
  crate.GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
  run.Frames(1);
  auto* breakable = crate.GetComponent<game::destruction>();
  std::vector<int> health;
  for (int shot = 0; shot < 3; ++shot) {
    GameObject& slug = w.Instantiate(*slugT, at + Vec3{0, 0, -1.5f}, engine::Quat::Identity());
    Ref<GameObject> slugRef(slug);
    slug.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 30});  // far above the crate's strength
    for (int i = 0; i < 30 && slugRef; ++i) run.Frames(1);
    EXPECT_FALSE(slugRef) << "a slug removes itself on its first contact";
    health.push_back(breakable->Health);
  }
  EXPECT_EQ(health, (std::vector<int>{66, 32, -2}));
  EXPECT_TRUE(breakable->broken());

  GameObject& pressed = w.Instantiate(*crateT, at + Vec3{-2, 0, 0}, engine::Quat::Identity());
  run.Frames(1);
  auto* second = pressed.GetComponent<game::destruction>();
  ASSERT_TRUE(second->BreakByClick);
  pressed.SendMessage("OnMouseDown");
  EXPECT_TRUE(second->broken());

  GameObject& pushed = w.Instantiate(*crateT, at + Vec3{-4, 0, 0}, engine::Quat::Identity());
  run.Frames(1);
  auto* third = pushed.GetComponent<game::destruction>();
  engine::Collision c;
  c.relativeVelocity = {0, 0, third->strength};
  third->OnCollisionEnter(c);
  EXPECT_FALSE(third->broken()) << "at its strength";
  c.relativeVelocity = {0, 0, third->strength + 0.01f};
  third->OnCollisionEnter(c);
  EXPECT_TRUE(third->broken()) << "above it";
}

// The first frost-caster bullet: its first contact with the target ends its flight, it pays
// once, and it makes one muzzle flash although it is launched twice on its first shot.
TEST(GameBreakablesEffects, AnEffectBulletsFirstContactEndsItsFlightPaysOnceAndFlashesOnce) {
  GameRun run = UnlockedRun("frost caster");
  run.Frames(2);
  SelectThroughTheWeaponBar(run, IndexOf(run, "frost caster"));
  run.Down(0.5f, 0.85f);
  run.Frames(1);
  std::vector<GameObject*> pool = PoolObjects(run);
  ASSERT_FALSE(pool.empty());
  Ref<GameObject> first(pool[0]);
  ASSERT_TRUE(first->activeSelf());
  auto* script = first->GetComponent<game::VardelProjectileScript>();
  run.Frames(2);
  EXPECT_EQ(run.CountNamed("frost caster flash"), 1) << "one flash for the double launch";
  for (int i = 0; i < 60 && !script->collided(); ++i) run.Frames(1);
  ASSERT_TRUE(script->collided());
  EXPECT_EQ(run.manager().coinCount, 20) << "the frost caster pays 20";
  run.Frames(1);
  EXPECT_FALSE(first->activeSelf()) << "back in the pool the frame after its contact";
  EXPECT_EQ(first->transform().childCount(), 0);
  run.Frames(5);
  EXPECT_EQ(run.manager().coinCount, 20) << "paid once; the next shot is not out yet";
  EXPECT_LE(run.CountNamed("frost caster flash"), 1);
  run.Up(0.5f, 0.85f);
}

// A can of the shelf stood in the line of fire is knocked out of the scene by the first bullet.
TEST(GameBreakablesEffects, AnEffectBulletRemovesTheDestructibleObjectItHits) {
  for (const char* gunName : {"frost caster", "comet gun", "venom gun"}) {
    GameRun run = UnlockedRun(gunName);
    run.Frames(2);
    SelectThroughTheWeaponBar(run, IndexOf(run, gunName));
    run.Down(0.5f, 0.85f);  // placed; it turns and fires in the next physics step
    GameObject* held = &run.world().FindWithTag("gameManage")->GetComponent<game::control>()->atkObjTemp->gameObject();
    held->GetComponent<game::gun>()->piancha = 0;  // every shot along the muzzle's line
    const Vec3 target = run.world().FindWithTag("playerPoint")->transform().position();
    held->transform().LookAt(target);  // as the gun will turn itself
    const Vec3 muzzle = held->GetComponent<game::gun>()->firePoint->position();
    GameObject* can = run.world().FindWithTag("Destructible");
    ASSERT_NE(can, nullptr);
    Ref<GameObject> canRef(can);
    can->transform().SetParent(nullptr);
    can->transform().SetPosition(muzzle + (target - muzzle) * 0.5f);
    const int paid = run.manager().coinCount;
    run.Seconds(0.3f);  // the first shot, before the next one leaves
    EXPECT_FALSE(canRef) << gunName;
    EXPECT_EQ(run.manager().coinCount, paid) << gunName << ": the can pays nothing";
    run.Seconds(1.0f);
    EXPECT_GT(run.manager().coinCount, paid) << gunName << ": the next bullets reach the target";
    run.Up(0.5f, 0.85f);
  }
}

}  // namespace
