/*
 * Builds a demo scene in which one effect after another can be shown on the same small stage.
 * RegisterEffectsDemo hands BuildEffectsDemo to the world's scenes; that function sets up gravity
 * and input, then the floor, the camera and the switcher. Each demo function returns a template,
 * and Switcher collects these in the order they are to be listed. The demos that come in timed
 * pieces chain them through AddPart on an EffectsSequence, and those that burn surfaces share one
 * ScorchKit, which therefore has to exist first.
 */
#include "content/effects_demo.h"

#include "content/effect_kit.h"
#include "content/effect_sheets.h"
#include "content/fx_ribbons.h"
#include "content/game_parts.h"
#include "content/publisher_objects.h"
#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/beams/BeamWeapon.h"
#include "game/beams/BlasterBullet.h"
#include "game/beams/BlasterWeapon.h"
#include "game/effects/Dumper.h"
#include "game/effects/EffectsSequence.h"
#include "game/effects/SequencePart.h"
#include "game/effects/ShaderParameterSetter.h"
#include "game/fx_motion/AnimationUtil.h"
#include "game/fx_motion/CircularMovingUtil.h"
#include "game/fx_motion/DemoInputConrtoller.h"
#include "game/fx_motion/DemoPrefabController.h"
#include "game/fx_motion/FX_MoveAround.h"
#include "game/fx_motion/FX_MoveToTarget.h"
#include "game/fx_motion/VardelOrbit.h"
#include "game/trails/MoveableLineRenderer.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::World;
using game_scene::AddVisual;
using game_scene::MakeLook;

// Where every effect plays and the camera looks.
constexpr Vec3 kStageCentre{0, 1, 0};

void Stage(World& world) {
  auto& floor = world.CreateObject("floor");
  floor.SetTag("groud");
  auto look = MakeLook(engine::Mesh::Plane(16, 1), Color{1, 1, 1, 1});
  look.material->SetMainTexture(engine::Texture::Checker(256, 8, Color{0.2f, 0.22f, 0.27f, 1}, Color{0.16f, 0.17f, 0.21f, 1}));
  game_scene::Dress(floor, look);
  auto& slab = floor.AddComponent<engine::BoxCollider>();
  slab.SetSize({16, 1, 16});
  slab.SetCenter({0, -0.5f, 0});

  auto& sun = world.CreateObject("sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.SetAmbientColor({0.35f, 0.36f, 0.42f, 1});
}

void OrbitCamera(World& world) {
  auto& pivot = world.CreateObject("orbit target");
  pivot.transform().SetPosition(kStageCentre);
  auto& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition(kStageCentre + Vec3{-2.2f, 2.2f, -5.2f});
  cam.transform().LookAt(kStageCentre);
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.SetFieldOfView(55);
  camera.SetBackgroundColor(Color{0.06f, 0.07f, 0.1f, 1});
  auto& orbit = cam.AddComponent<game::VardelOrbit>();
  orbit.target = pivot.transform();
  orbit.distance = 6;
  orbit.distanceMin = 2;
  orbit.distanceMax = 12;
}

// A block the beam and the blaster aim at, standing right of centre.
void TargetBlock(World& world, GameObject& root) {
  // Centred at height 0.8, the 1.6 tall block stands on the floor, and its near face is at x =
  // 1.7. Mesh and collider repeat the same size and must be changed together, or shots would stop
  // off the visible surface.
  auto stone = MakeLook(engine::Mesh::Box({0.6f, 1.6f, 1.6f}), Color{0.6f, 0.62f, 0.68f, 1});
  GameObject& block = AddVisual(world, root.transform(), "target block", stone, {2, 0.8f, 0});
  block.AddComponent<engine::BoxCollider>().SetSize({0.6f, 1.6f, 1.6f});
}

// An emitter left of centre, its forward axis along +x towards the block.
Transform& Emitter(World& world, GameObject& root, Color color) {
  // The emitter's height of 1 aims it at the block, which reaches up to 1.6. The barrel is laid
  // along the forward axis and set 0.3 back, so that it ends 0.05 behind the origin and does not
  // cover it.
  auto& emitter = world.CreateObject("emitter", &root.transform());
  emitter.transform().SetLocalPosition({-2, 1, 0});
  emitter.transform().SetLocalEulerAngles({0, 90, 0});
  AddVisual(world, emitter.transform(), "barrel", MakeLook(engine::Mesh::Cylinder(0.08f, 0.5f), color), {0, 0, -0.3f}, {90, 0, 0});
  return emitter.transform();
}

// The beam, its flashes and its marks are separate templates that the BeamWeapon on the emitter
// refers to, so they have to be created in the same world before they are assigned. The weapon
// sits on the emitter itself, which lets the animated rotation steer the beam.
GameObject& BeamDemo(World& world, const game_scene::ScorchKit& scorch) {
  auto& root = world.CreateTemplate("beam demo");
  TargetBlock(world, root);
  Transform& emitter = Emitter(world, root, Color{0.7f, 0.2f, 0.2f, 1});
  auto& beam = emitter.gameObject().AddComponent<game::BeamWeapon>();
  beam.BeamPrefab = fx::BeamLineTemplate(world, "demo beam line", Color{1, 0.35f, 0.3f, 1}, 0.2f);
  beam.MuzzleFlashPrefab = fx::GlowTemplate(world, "demo beam muzzle", Color{1, 0.4f, 0.3f, 1}, 0.3f);
  beam.ImpactEffectPrefab = game_scene::SheetBeamImpactTemplate(world, "demo beam impact", Color{1, 0.55f, 0.35f, 1}, scorch);
  beam.ImpactEffectDecalPrefab = game_scene::SurfaceScorchTemplate(world, "demo beam scorch", 0.3f);
  beam.IsUsingAureole = true;
  beam.AureolePrefab = fx::GlowTemplate(world, "demo beam halo", Color{1, 0.6f, 0.5f, 0.8f}, 0.7f);
  beam.InstantiateDelay = 0.4f;
  beam.InstantiateMuzzleFlashDelay = 0.1f;
  beam.MaxDistance = 30;
  // The emitter sweeps to and fro across the block: the beam leaves its row of scorches.
  engine::AnimationClip sweep("beam sweep");
  // From x = -2 to the block's face is 3.7 units, so 10 degrees moves the hit by 3.7 * tan(10) =
  // 0.65, inside the block's half width of 0.8. A wider sweep, past about 12 degrees, would miss
  // the block at the ends. The first and last keys are equal, so the loop has no jump.
  sweep.KeyRotation(0, {0, -10, 0}).KeyRotation(1.5f, {0, 10, 0}).KeyRotation(3, {0, -10, 0});  // about its rest pose
  sweep.SetEnd(engine::ClipEnd::Loop);
  emitter.gameObject().AddComponent<engine::Animator>().SetIdleClip(std::move(sweep));
  return root;
}

// The shot is nested: the weapon refers to the bolt, the bolt to its glowing body, and the body
// carries the trail. The inner templates are built first because each outer one takes a reference
// to them.
GameObject& BlasterDemo(World& world, const game_scene::ScorchKit& scorch) {
  auto& root = world.CreateTemplate("blaster demo");
  TargetBlock(world, root);
  Transform& emitter = Emitter(world, root, Color{0.2f, 0.6f, 0.35f, 1});
  const Color green{0.35f, 1, 0.55f, 1};
  auto& body = fx::GlowTemplate(world, "demo bolt body", green, 0.3f);
  auto& trail = body.AddComponent<game::MoveableLineRenderer>();
  trail.LineRendererPrefab = fx::TrailLineTemplate(world, "demo bolt trail", green, Color{0.1f, 0.6f, 0.3f, 0}, 0.12f);
  trail.MinVertexDistance = 0.1f;
  trail.LifeTime = 0.25f;
  trail.Height = 0.02f;
  auto& bolt = world.CreateTemplate("demo bolt");
  auto& shot = bolt.AddComponent<game::BlasterBullet>();
  shot.BulletEffect = body;
  auto& impact = game_scene::BurstTemplate(world, "demo bolt impact", {Color{1, 1, 1, 1}, green, 24, 2.5f, 0.1f, 0.35f, 0.4f},
                                           nullptr, 0);
  game_scene::AddBoltImpactLook(world, impact, green, scorch);
  shot.ImpactEffect = impact;
  auto& blaster = emitter.gameObject().AddComponent<game::BlasterWeapon>();
  blaster.BulletPrefab = bolt;
  // At 6 units a second the bolt needs about 0.6 s for the 3.7 units to the block, well within its
  // life of 2 seconds.
  blaster.BulletSpeed = 6;
  blaster.LifeTime = 2;
  blaster.Enabled = true;
  return root;
}

// An orb that leaves a turbulent trail as it goes.
GameObject& TrailOrb(World& world, Transform& parent, const std::string& name, Color color, float gravity) {
  auto& orb = world.CreateObject(name, &parent);
  game_scene::LoopingEffect(world, orb.transform(), "glow", {Color{1, 1, 1, 1}, color, 40, 0.25f, 0.12f, false});
  auto& trail = orb.AddComponent<game::MoveableLineRenderer>();
  // The tail colour repeats the orb's own red, green and blue with alpha 0, so the line thins out
  // without drifting towards black.
  trail.LineRendererPrefab =
      fx::TrailLineTemplate(world, name + " line", color, Color{color.r, color.g, color.b, 0}, 0.14f);
  trail.MinVertexDistance = 0.08f;
  trail.LifeTime = 0.8f;
  trail.Height = 0.015f;
  trail.Speed = 2;
  trail.Gravity = gravity;
  return orb;
}

GameObject& TrailDemo(World& world) {
  auto& root = world.CreateTemplate("trail demo");
  root.transform().SetPosition(kStageCentre);
  // A pivot whose forward points up: spinning about it sends its children round the stage.
  auto& pivot = world.CreateObject("pivot", &root.transform());
  // Turning -90 degrees about x makes local z point up, so a child's local z is its height above
  // the pivot.
  pivot.transform().SetLocalEulerAngles({-90, 0, 0});
  auto& spin = pivot.AddComponent<game::AnimationUtil>();
  spin.RotationOverLifeTime = true;
  spin.RotateZAxis = true;
  spin.RotationSpeed = 160;
  TrailOrb(world, pivot.transform(), "blue orb", Color{0.35f, 0.6f, 1, 1}, 0).transform().SetLocalPosition({1.6f, 0, 0});
  // Opposite the blue orb on the same 1.6 radius. The 0.5 in z lifts it to 1.5 above the floor,
  // which keeps the two trails on separate levels.
  TrailOrb(world, pivot.transform(), "gold orb", Color{1, 0.75f, 0.25f, 1}, 0.004f).transform().SetLocalPosition({-1.6f, 0, 0.5f});
  // A third orb spirals out from the centre.
  GameObject& spiral = TrailOrb(world, root.transform(), "pink orb", Color{1, 0.35f, 0.8f, 1}, 0);
  // This orb hangs on the root, not on the pivot, so the pivot's spin does not carry it along with
  // the other two.
  auto& circle = spiral.AddComponent<game::CircularMovingUtil>();
  circle.Freq = 3;
  circle.Omega = 0.04f;
  return root;
}

GameObject& HomingDemo(World& world) {
  // The root keeps its default position, unlike the trail and explosion demos, which are placed at
  // kStageCentre. The goal's local position and the movers' TargetPosition can therefore use the
  // same constant.
  auto& root = world.CreateTemplate("homing demo");
  root.AddComponent<game::FX_MoveAround>();
  AddVisual(world, root.transform(), "goal", MakeLook(engine::Mesh::Sphere(0.15f), Color{1, 1, 1, 1}, "Unlit/Color"), kStageCentre);
  const Color colours[] = {{0.4f, 1, 0.9f, 1}, {1, 0.5f, 0.3f, 1}, {0.7f, 0.5f, 1, 1}};
  // The count must match the colours array. The start points come out at x = -2.5, 0 and 2.5, all
  // in front of the goal on the camera's side.
  for (int i = 0; i < 3; ++i) {
    GameObject& orb = TrailOrb(world, root.transform(), "seeker " + std::to_string(i), colours[i], 0);
    orb.transform().SetLocalPosition({-2.5f + 2.5f * static_cast<float>(i), 0.4f, -2});
    auto& mover = orb.AddComponent<game::FX_MoveToTarget>();
    mover.TargetPosition = kStageCentre;
    mover.Speed = 3;
    mover.DampingStart = 1;
    mover.DampingSpeed = 0.4f;
    mover.SpreadMin = {-60, 20, 100};
    mover.SpreadMax = {60, 80, 100};
  }
  return root;
}

// A piece of a sequence on `owner`: a copy of `tpl` shown `delay` after its turn comes, for
// `life` seconds; the next piece's turn comes `next` seconds after this one's.
void AddPart(GameObject& owner, game::EffectsSequence& sequence, GameObject& tpl, float delay, float life, float next) {
  // The part is stored as a component on the owner and also listed in the sequence; the order of
  // the AddPart calls is the order of play. In a sequence that loops back, the last part's next is
  // the wait before the first one returns.
  auto& part = owner.AddComponent<game::SequencePart>();
  part.EffectPrefab = tpl;
  part.Delay = delay;
  part.LifeTime = life;
  part.CallNextDelay = next;
  sequence.EffectParts.emplace_back(part);
}

// A blast over and over, in the order an explosion goes: a flash of sparks, the fireball (it
// plays its sheet once, swelling into smoke), a second smaller burst behind it.
GameObject& ExplosionDemo(World& world) {
  auto& root = world.CreateTemplate("explosion demo");
  root.transform().SetPosition(kStageCentre);
  // Each life is a little longer than one pass of the sheet, so the last cell is reached: 16 / 40
  // = 0.4 s against 0.5 here, 0.67 against 0.8 for the fireball and 0.53 against 0.6 for the
  // afterblast.
  auto& flash = FlipbookTemplate(world, "demo flash", {.sheet = SparkSheet(), .tint = Color{1, 0.9f, 0.7f, 1}, .size = 1.0f, .fps = 40, .life = 0.5f});
  auto& fireball = FlipbookTemplate(world, "demo fireball", {.sheet = ExplosionSheet(), .size = 2.6f, .fps = 24, .life = 0.8f});
  auto& after = FlipbookTemplate(world, "demo afterblast",
                                 {.sheet = ExplosionSheet(), .tint = Color{1, 0.8f, 0.6f, 1}, .size = 1.4f, .fps = 30, .life = 0.6f});
  after.transform().SetPosition({0.6f, 0.5f, 0.4f});  // a part's template position is its offset
  auto& sequence = root.AddComponent<game::EffectsSequence>();
  sequence.IsLoopBack = true;
  // The turns fall at 0, 0.1 and 0.45 s, and the round starts again at 1.85 s. The afterblast is
  // gone at 1.05 s, which leaves 0.8 s of empty stage between blasts. The lives given here repeat
  // those of the templates.
  AddPart(root, sequence, flash, 0, 0.5f, 0.1f);
  AddPart(root, sequence, fireball, 0, 0.8f, 0.35f);
  AddPart(root, sequence, after, 0, 0.6f, 1.4f);
  return root;
}

// Flames that loop for ever: a brazier with a big flame, two torches with small ones.
GameObject& FlameDemo(World& world) {
  auto& root = world.CreateTemplate("flame demo");
  const Color iron{0.25f, 0.24f, 0.26f, 1};
  AddVisual(world, root.transform(), "brazier", MakeLook(engine::Mesh::Cylinder(0.35f, 0.5f), iron), {0, 0.25f, 0});
  // The quad is 1.6 tall around y = 1.2, so its foot at 0.4 sits just inside the brazier, whose
  // top is at 0.5. The torches do the same with 1.15 against 1.2. Change size and height together,
  // or the flame floats.
  AddFlipbook(world, root.transform(), "brazier flame", {.sheet = FlameSheet(), .size = 1.6f, .fps = 24, .loop = true}, {0, 1.2f, 0});
  for (float x : {-1.6f, 1.6f}) {
    AddVisual(world, root.transform(), "torch", MakeLook(engine::Mesh::Cylinder(0.05f, 1.2f), iron), {x, 0.6f, 0.3f});
    AddFlipbook(world, root.transform(), "torch flame",
                {.sheet = FlameSheet(), .tint = Color{1, 0.8f, 0.6f, 1}, .size = 0.6f, .fps = 30, .loop = true}, {x, 1.45f, 0.3f});
  }
  return root;
}

// Embers dropping from three points in turn; where each lands, a CollisionSpawner leaves a puff
// and a scorch on the floor.
GameObject& EmberRainDemo(World& world, const game_scene::ScorchKit& scorch) {
  auto& root = world.CreateTemplate("ember rain demo");
  // A drop of 1.5 units ends at about 5.4 units a second, at which the detector's reach of 0.12 is
  // crossed in about 0.022 s. A higher start shortens that time.
  root.transform().SetPosition({0, 1.5f, 0});  // low enough that a falling ember never steps past its detector's reach
  auto& sequence = root.AddComponent<game::EffectsSequence>();
  sequence.IsLoopBack = true;
  const Vec3 drops[] = {{-1.2f, 0, -0.6f}, {0.3f, 0, 0.8f}, {1.1f, 0, -0.9f}, {-0.2f, 0, -0.1f}};
  // Four drops 0.35 s apart make a round of 1.4 s. The scorches last 2.5 s, so an older mark is
  // still there when the next ember lands on the same spot.
  for (size_t i = 0; i < std::size(drops); ++i) {
    auto& ember = world.CreateTemplate("demo ember " + std::to_string(i));
    ember.transform().SetPosition(drops[i]);
    // The kit's decal is dereferenced and must not be null, whereas its puff may be. The offset is
    // left at zero because the template's own position already places the drop.
    AddFallingEmber(world, ember.transform(), {.color = Color{1, 0.55f, 0.2f, 1}}, *scorch.decal, scorch.puff, 2.5f);
    AddPart(root, sequence, ember, 0, 1.5f, 0.35f);
  }
  return root;
}

// A crate that rumbles: a Dumper shakes it, hard at first and calming, and the sequence brings a
// fresh crate every 2.5 s so that the shake starts over.
GameObject& ShakerDemo(World& world) {
  auto& root = world.CreateTemplate("shaker demo");
  auto& crate = world.CreateTemplate("rumbling crate");
  crate.transform().SetPosition({0, 0.5f, 0});
  AddVisual(world, crate.transform(), "crate", MakeLook(engine::Mesh::Box({1, 1, 1}), Color{0.6f, 0.45f, 0.25f, 1}), {});
  AddFlipbook(world, crate.transform(), "crate sparks", {.sheet = SparkSheet(), .size = 1.2f, .fps = 20, .loop = true}, {0, 0.7f, -0.6f});
  auto& shake = crate.AddComponent<game::Dumper>();
  // The strength goes from 0.12 through 0.04 at 1.2 s to 0 at 2 s, the same 2 seconds as LifeTime;
  // stretch both together.
  shake.DumpingOverTime = engine::Curve{{0, 0.12f}, {1.2f, 0.04f}, {2, 0}};
  shake.LifeTime = 2;
  auto& sequence = root.AddComponent<game::EffectsSequence>();
  sequence.IsLoopBack = true;
  // Life and next are equal, so one crate leaves as the following one arrives. The 0.5 s beyond
  // the shake lets the crate rest before it starts over.
  AddPart(root, sequence, crate, 0, 2.5f, 2.5f);
  return root;
}

// Shapes that build themselves up from the floor: every surface plays the materialisation
// shader, fed its centre by a ShaderParameterSetter (the sweep rises from the feet).
GameObject& MaterializeDemo(World& world) {
  auto& root = world.CreateTemplate("materialize demo");
  struct Piece {
    std::shared_ptr<engine::Mesh> mesh;
    Vec3 at;
    Color color;
  };
  // The pieces are stacked: the base fills 0 to 0.3, the column 0.3 to 1.5, and the ball starts at
  // 1.45, sunk 0.05 into the column so that no gap shows.
  const Piece pieces[] = {{engine::Mesh::Box({1, 0.3f, 1}), {0, 0.15f, 0}, Color{0.55f, 0.57f, 0.62f, 1}},
                          {engine::Mesh::Cylinder(0.3f, 1.2f), {0, 0.9f, 0}, Color{0.75f, 0.7f, 0.6f, 1}},
                          {engine::Mesh::Sphere(0.45f), {0, 1.9f, 0}, Color{0.4f, 0.7f, 0.9f, 1}}};
  for (const Piece& p : pieces) {
    GameObject& part = AddVisual(world, root.transform(), "statue", MakeLook(p.mesh, p.color), p.at);
    // Taking away each piece's own height gives all three the same centre on the floor: the ball
    // at 1.9 gets an offset of -1.9. Without it each piece would sweep from its own middle.
    part.AddComponent<game::ShaderParameterSetter>().ParameterOffset = Vec3{0, -p.at.y, 0};
  }
  return root;
}

void Switcher(World& world) {
  auto& demo = world.CreateObject("effects");
  auto& prefabs = demo.AddComponent<game::DemoPrefabController>();
  const game_scene::ScorchKit scorch = game_scene::MakeScorchKit(world);
  // A braced list is evaluated from left to right, so the templates are made and stored in the
  // order written. StartNum 0 is thus the beam demo; a new entry placed before it would change
  // what is shown first.
  for (GameObject* tpl : {&BeamDemo(world, scorch), &BlasterDemo(world, scorch), &TrailDemo(world), &HomingDemo(world),
                          &ExplosionDemo(world), &FlameDemo(world), &EmberRainDemo(world, scorch), &ShakerDemo(world),
                          &MaterializeDemo(world)})
    prefabs.Prefabs.emplace_back(*tpl);
  prefabs.StartNum = 0;
  demo.AddComponent<game::DemoInputConrtoller>();
}

void BuildEffectsDemo(World& world) {
  engine::PhysicsWorld::Of(world).SetGravity({0, -9.81f, 0});
  // Input is installed only where the world has none, so an existing one is kept.
  if (!engine::Input::Of(world)) engine::Input::Install(world);
  // The scope lasts until the function returns, so it covers the calls below. It must stay a named
  // variable; a temporary would end on this very line.
  World::BuildScope scope(world);
  Stage(world);
  OrbitCamera(world);
  Switcher(world);
  AddPublisherObjects(world);
}

}  // namespace

// Passes the builder itself without calling it, so registering creates no objects.
void RegisterEffectsDemo(World& world, int buildIndex) { world.scenes().Register(kEffectsDemoScene, buildIndex, BuildEffectsDemo); }

}  // namespace content
