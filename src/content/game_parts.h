#pragma once
// The pieces of the play scene "game", built as a scene editor would hold them. Each builder
// adds its objects to the world and returns what the scene's manager is wired to.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/arena/WeaponCategory.h"

namespace engine {
class Animator;
class CanvasScaler;
class RectTransform;
class Text;
}  // namespace engine

namespace content::game_scene {

// A mesh and a material made once per scene build and shared by every part that uses them.
struct Look {
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Material> material;
};
Look MakeLook(std::shared_ptr<engine::Mesh> mesh, engine::Color color, std::string_view shader = "Standard");

// Adds a MeshFilter and MeshRenderer drawing `look` to `obj`.
void Dress(engine::GameObject& obj, const Look& look);

// A child object that only draws.
engine::GameObject& AddVisual(engine::World& world, engine::Transform& parent, std::string name, const Look& look,
                              engine::Vec3 localPosition, engine::Vec3 localEuler = {}, engine::Vec3 localScale = {1, 1, 1});

// Parts drawn with one shared mesh per shape, sized by their scale: `size` is the box's extents,
// the cylinder's or cone's diameter, height (along its own y) and diameter, the sphere's diameters.
enum class Shape { Box, Cylinder, Sphere, Cone };
std::shared_ptr<engine::Mesh> UnitMesh(Shape shape);
engine::GameObject& AddPart(engine::World& world, engine::Transform& parent, std::string name, Shape shape,
                            engine::Vec3 size, engine::Color color, engine::Vec3 localPosition,
                            engine::Vec3 localEuler = {});

// Colour `c` darkened (f < 1) or lightened (f > 1), alpha kept.
engine::Color Shade(engine::Color c, float f);

// The target characters (`charObj`) and the wearable item groups (`ShopItemsTypes`).
struct TargetBuild {
  std::vector<engine::GameObject*> characters;
  std::vector<engine::Transform*> itemTypes;
};
TargetBuild BuildTargets(engine::World& world);

// Floor, backdrop, light, camera, and the marker points; returns the auto-fire points.
struct ArenaBuild {
  std::vector<engine::Transform*> autoFirePoints;
  engine::GameObject* coinPoint = nullptr;  // "coinPoint", placed by the interface's counter
};
ArenaBuild BuildArena(engine::World& world);

// The attack objects (`atkObj`) with their prices and icons, and every projectile and effect
// template they use.
struct ArsenalBuild {
  std::vector<engine::GameObject*> atkObj;
  std::vector<int> prices;
  std::vector<std::shared_ptr<engine::Texture>> icons;
};
ArsenalBuild BuildArsenal(engine::World& world);

// What sets one launcher attack object apart from the others; the icon kinds of WeaponIcon
// follow this order.
enum class LauncherKind { Bow, Gun, Prop, Knife, Tank };
struct LauncherTraits {
  std::string name;
  game::WeaponCategory category;
  int price;
  float atkCD;
  float forceCount;
  float piancha;
  int scoreAtk;
  engine::Color color;
  float barrel;  // length of the barrel (guns) or tube (props)
};
// A launcher template as the arsenal builds them: base, shape, muzzle, behaviour, auto-fire.
engine::GameObject& BuildLauncherTemplate(engine::World& world, const LauncherTraits& traits, LauncherKind kind,
                                          engine::GameObject& projectile, engine::GameObject& flash);
// Attack objects built in files of their own, appended to the arsenal with their prices and icons:
// the breakable props with their launchers and the damage gun, and the effect guns.
void AddBreakableProps(engine::World& world, ArsenalBuild& out);
void AddEffectGuns(engine::World& world, ArsenalBuild& out);
// The beam and the blaster: effect weapons that pay nothing and use no pool. Their impacts leave
// the scene's floor scorch.
struct ScorchKit;
void AddBeamWeapons(engine::World& world, ArsenalBuild& out, const ScorchKit& scorch);
// Sprite-sheet looks of the play scene's effects (game_effect_sheets.cpp): a flipbook on a muzzle
// flash, impact or fireball, and a falling ember under an impact that scorches the floor.
enum class SheetKind { Spark, Explosion, Flame };
void AddSheetLook(engine::World& world, engine::GameObject& effect, SheetKind kind, engine::Color tint, float size,
                  bool loop = false);
// The scorch decal and the puff that embers leave, made once per scene build.
struct ScorchKit {
  engine::GameObject* decal = nullptr;
  engine::GameObject* puff = nullptr;
};
ScorchKit MakeScorchKit(engine::World& world);
// An ember that falls from each copy of `impact` and leaves the kit's scorch on the floor. It
// starts `dropFrom` away from the impact in the impact's own frame: unturned impacts drop it off
// the front of the target, impacts turned to look out of a surface drop it out along their forward.
void AddFloorScorch(engine::World& world, engine::GameObject& impact, const ScorchKit& kit,
                    engine::Vec3 dropFrom = {0, 0, -0.7f});
// The beam's end in sheets: looping sparks over a small flame, dripping an ember now and then
// (an endless EffectsSequence) that scorches the floor below.
engine::GameObject& SheetBeamImpactTemplate(engine::World& world, std::string name, engine::Color tint, const ScorchKit& kit);
// The mark a beam burns into what it strikes: a scorch cast back into the surface it looks out of.
engine::GameObject& SurfaceScorchTemplate(engine::World& world, std::string name, float size);
// A bolt's impact (made turned to look out of the surface it struck) in sheets: a burst of sparks
// and an ember off the surface that scorches the floor below.
void AddBoltImpactLook(engine::World& world, engine::GameObject& impact, engine::Color tint, const ScorchKit& kit);
// The shelf of objects tagged "Destructible" behind the target, which effect bullets remove.
void BuildShootingShelf(engine::World& world);
// The flying coin "FX/coin": a root with `coinMove` and the spinning child "coin".
void RegisterCoinResource(engine::World& world);
// The tank "atkTank" that the tank attack object calls in, with its shell and muzzle flash.
void RegisterTankResource(engine::World& world);

// An icon made by code for an attack-object kind (0 bow, 1 gun, 2 prop, 3 knife, 4 tank) in its
// category's colours.
std::shared_ptr<engine::Texture> WeaponIcon(int kind, game::WeaponCategory category, engine::Color color);

// Pictures made by code for the arena: a grass floor of tiles with patches and speckle, and a
// brick wall whose bricks vary in shade.
std::shared_ptr<engine::Texture> GrassFloorTexture();
std::shared_ptr<engine::Texture> BrickWallTexture(engine::Color brick);

// The interface: two canvases (the HUD and the weapon bar), coin counter, selector, panels and
// the weapon-button template.
struct HudBuild {
  engine::CanvasScaler* cs1 = nullptr;
  engine::CanvasScaler* cs2 = nullptr;
  engine::Text* coinText = nullptr;
  engine::RectTransform* coinTarget = nullptr;  // where on the screen flying coins end
  engine::Animator* coinPop = nullptr;          // the counter's animator
  engine::GameObject* showWeapons = nullptr;
  engine::GameObject* menu = nullptr;
  engine::GameObject* selector = nullptr;
  std::vector<engine::GameObject*> tabs;   // tabWeapon, tabGun, tabItem, tabSpecial
  std::vector<engine::GameObject*> lists;  // the category lists, same order
  engine::GameObject* prev = nullptr;
  engine::GameObject* next = nullptr;
  engine::GameObject* noMoney = nullptr;
  engine::GameObject* getAtkObj = nullptr;
  engine::GameObject* buttonTemplate = nullptr;
  engine::GameObject* templateAttack = nullptr;    // "btnAtkObj" of the template
  engine::GameObject* templateAutoFire = nullptr;  // "btnAutoFire" of the template
};
HudBuild BuildHud(engine::World& world);
// The developer buttons beside the menu button; returns the free unlock of every attack object
// ("BuyAllItems"). Built only when the program asks for them (ContentOptions::dev).
engine::GameObject& BuildDeveloperButtons(engine::World& world, const HudBuild& hud);

}  // namespace content::game_scene
