// The target characters: ragdolls of body parts on springy joints, standing on a stand, with
// the wearable items the menu sells.
#include <array>

#include "content/game_parts.h"
#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/weapons/hit_reaction.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::World;

// The shirt colour also covers the upper arms and, at half brightness, the mouth; skin covers the
// head and lower arms; the shoe colour covers the whole lower leg.
struct Palette {
  Color skin, shirt, trousers, shoes;
};

// Spring strength of each joint kind: the torso carries the figure back upright, the limbs
// swing freely but settle.
struct JointFeel {
  // `swing` and `twist` are half ranges: Join lets the part turn from -swing to swing about its x
  // and z axes and from -twist to twist about y.
  float spring, damper, swing, twist;
};
constexpr JointFeel kWaist{190, 12, 40, 25};
constexpr JointFeel kNeck{45, 3, 35, 35};
constexpr JointFeel kShoulder{25, 2, 80, 30};
constexpr JointFeel kElbow{12, 1, 70, 10};
// The legs are much stiffer than the arms: the hip's 220 is above even the waist's 190, while the
// elbow has 12.
constexpr JointFeel kHip{220, 14, 40, 15};
constexpr JointFeel kKnee{160, 10, 35, 5};

// Puts the joint on `part`, with `anchor` in that part's own frame, so the anchor must move when
// the part's size or height changes. `to` must already have its Rigidbody, which is why
// BuildFigure makes the torso before the rest and each upper limb before its lower one. A null
// `to` names no partner body; the torso's waist uses that.
void Join(GameObject& part, engine::Rigidbody* to, Vec3 anchor, const JointFeel& feel) {
  auto& joint = part.AddComponent<engine::ConfigurableJoint>();
  joint.SetConnectedBody(to);
  joint.SetAnchor(anchor);
  // x and y are given as the first two axes, which leaves z as the third; the three limits below
  // follow that order.
  joint.SetAxis({1, 0, 0});
  joint.SetSecondaryAxis({0, 1, 0});
  joint.SetAngularXLimit({-feel.swing, feel.swing});
  joint.SetAngularYLimit({-feel.twist, feel.twist});
  joint.SetAngularZLimit({-feel.swing, feel.swing});
  joint.SetAngularSpring({feel.spring, feel.damper, 0});
}

// Makes the physical core of a part but no collider and no look: the caller adds both. `position`
// is relative to `parent`, which is the figure's root for every part, so heights count from the
// figure's base and not from the neighbouring part.
GameObject& BodyPart(World& world, Transform& parent, std::string name, Vec3 position, float mass) {
  auto& part = world.CreateObject(std::move(name), &parent);
  part.SetTag("body");
  part.transform().SetLocalPosition(position);
  auto& body = part.AddComponent<engine::Rigidbody>();
  body.SetMass(mass);
  body.SetAngularDrag(0.8f);
  body.SetDrag(0.2f);
  part.AddComponent<game::HitReaction>();  // flashes and jolts when a shot strikes it
  return part;
}

// `radius` and `length` shape only the collider; the drawn size comes from the mesh in `look`. The
// two differ slightly, as in the lower arm with a 0.065 by 0.38 collider under a 0.07 by 0.4 mesh,
// so resizing a limb means changing both.
GameObject& Limb(World& world, Transform& parent, std::string name, Vec3 center, float radius, float length,
                 float mass, const Look& look) {
  auto& part = BodyPart(world, parent, std::move(name), center, mass);
  auto& shape = part.AddComponent<engine::CapsuleCollider>();
  shape.SetRadius(radius);
  shape.SetHeight(length);
  Dress(part, look);
  return part;
}

// The head's face carries the flinch: the head body moves with physics, the face nods inside it.
void AddFace(World& world, GameObject& head, const Palette& colors) {
  auto& face = world.CreateObject("face", &head.transform());
  // The "head" tag sits on this bodiless child, while the head's rigid body is tagged "body" like
  // the other parts.
  face.SetTag("head");
  const Color eye{0.08f, 0.08f, 0.1f, 1};
  AddPart(world, face.transform(), "eye L", Shape::Sphere, {0.07f, 0.07f, 0.07f}, eye, {-0.07f, 0.04f, -0.175f});
  AddPart(world, face.transform(), "eye R", Shape::Sphere, {0.07f, 0.07f, 0.07f}, eye, {0.07f, 0.04f, -0.175f});
  // The figure faces -z. The mouth's front lies at -0.18 - 0.01 = -0.19, just proud of the boxy
  // head's face at -0.18, so it shows on both head shapes.
  AddPart(world, face.transform(), "mouth", Shape::Box, {0.1f, 0.02f, 0.02f}, Shade(colors.shirt, 0.5f), {0, -0.07f, -0.18f});

  engine::AnimationClip flinch("hit");
  // The swings shrink and change sign (-30, 10, -4, 0), which reads as a damped shake. First and
  // last keys are the rest pose, so a finished flinch leaves no tilt behind.
  flinch.KeyRotation(0, {0, 0, 0})
      .KeyRotation(0.05f, {-30, 0, 12})
      .KeyRotation(0.16f, {10, 0, -6})
      .KeyRotation(0.26f, {-4, 0, 2})
      .KeyRotation(0.36f, {0, 0, 0});
  // Squashes flat and wide, then stretches a little the other way, and ends at 0.36 together with
  // the rotation.
  flinch.KeyScale(0, {1, 1, 1}).KeyScale(0.05f, {1.22f, 0.8f, 1.22f}).KeyScale(0.14f, {0.94f, 1.08f, 0.94f}).KeyScale(0.36f, {1, 1, 1});
  face.AddComponent<engine::Animator>().SetClip("hit", std::move(flinch));
}

// Plain pointers to objects made in the world, kept for wiring during the build; BuildTargets
// hangs the wearable items on `head` and `torso`.
struct Figure {
  GameObject* root = nullptr;
  GameObject* torso = nullptr;
  GameObject* head = nullptr;
};

// Ten body parts around the torso at (0, 1.3, 0): the torso hangs on a sprung waist joint above
// the stand, every limb on its own joint.
Figure BuildFigure(World& world, std::string name, Vec3 at, const Palette& colors, bool boxyHead) {
  Figure f;
  // The root has no body of its own. All parts are its direct children, held together by joints
  // and not by nesting, and switching the root off hides the whole figure.
  f.root = &world.CreateObject(std::move(name));
  f.root->transform().SetPosition(at);
  Transform& root = f.root->transform();

  auto& torso = BodyPart(world, root, "torso", {0, 1.3f, 0}, 3.0f);
  torso.AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.8f, 0.3f});
  Dress(torso, MakeLook(engine::Mesh::Box({0.6f, 0.8f, 0.3f}), colors.shirt));
  // The anchor is the torso's bottom edge, 1.3 - 0.4 = 0.9 above the base. With no connected body,
  // this joint is what holds the figure up, since every other part hangs from the torso directly
  // or through another limb.
  Join(torso, nullptr, {0, -0.4f, 0}, kWaist);
  f.torso = &torso;
  auto* torsoBody = torso.GetComponent<engine::Rigidbody>();

  // An empty marker at the torso's centre; as a child it follows the body when that is knocked
  // about. The head gets a second one with the same tag.
  auto& aim = world.CreateObject("playerPoint", &torso.transform());
  aim.SetTag("playerPoint");

  auto& head = BodyPart(world, root, "head", {0, 1.95f, 0}, 1.2f);
  head.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
  // Only the drawing differs. Both heads keep the sphere collider of radius 0.2, so the box's
  // corners, about 0.31 from the centre, reach outside it.
  if (boxyHead) {
    Dress(head, MakeLook(engine::Mesh::Box({0.36f, 0.36f, 0.36f}), colors.skin));
  } else {
    Dress(head, MakeLook(engine::Mesh::Sphere(0.2f), colors.skin));
  }
  Join(head, torsoBody, {0, -0.2f, 0}, kNeck);
  AddFace(world, head, colors);
  auto& headAim = world.CreateObject("playerPoint (1)", &head.transform());
  headAim.SetTag("playerPoint");
  f.head = &head;

  // One mesh for both parts of an arm and one for both of a leg: a limb draws in one call, and
  // so do the scorches on it.
  const auto armMesh = engine::Mesh::Capsule(0.07f, 0.4f);
  const auto legMesh = engine::Mesh::Capsule(0.085f, 0.42f);
  auto arm = MakeLook(armMesh, colors.shirt);
  auto hand = MakeLook(armMesh, colors.skin);
  auto thigh = MakeLook(legMesh, colors.trousers);
  auto shin = MakeLook(legMesh, colors.shoes);
  // `side` mirrors the x offsets: -1 puts the left arm at x = -0.38 and the left leg at x = -0.16.
  for (float side : {-1.0f, 1.0f}) {
    const char* s = side < 0 ? " L" : " R";
    auto& upperArm = Limb(world, root, std::string("upper arm") + s, {0.38f * side, 1.46f, 0}, 0.07f, 0.4f, 1, arm);
    Join(upperArm, torsoBody, {0, 0.18f, 0}, kShoulder);
    auto& lowerArm = Limb(world, root, std::string("lower arm") + s, {0.38f * side, 1.06f, 0}, 0.065f, 0.38f, 0.8f, hand);
    // The elbow lies at 1.06 + 0.2 = 1.26, exactly the lower end of the upper arm (1.46 - 0.2).
    // Moving or resizing either part opens a gap unless the anchor follows.
    Join(lowerArm, upperArm.GetComponent<engine::Rigidbody>(), {0, 0.2f, 0}, kElbow);
    auto& upperLeg = Limb(world, root, std::string("upper leg") + s, {0.16f * side, 0.68f, 0}, 0.09f, 0.42f, 1.5f, thigh);
    // The hip lies at 0.68 + 0.21 = 0.89, just under the torso's bottom edge at 0.9.
    Join(upperLeg, torsoBody, {0, 0.21f, 0}, kHip);
    auto& lowerLeg = Limb(world, root, std::string("lower leg") + s, {0.16f * side, 0.26f, 0}, 0.08f, 0.42f, 1.2f, shin);
    // The knee joins at 0.26 + 0.21 = 0.47, which is also the upper leg's lower end, 0.68 - 0.21.
    Join(lowerLeg, upperLeg.GetComponent<engine::Rigidbody>(), {0, 0.21f, 0}, kKnee);
  }
  return f;
}

// ----- wearable items: one group per item type, its children the items -----

Transform& ItemGroup(World& world, Transform& on, std::string name) {
  // The group keeps its parent's origin, so item offsets are measured from the centre of the head
  // or torso that wears them.
  auto& group = world.CreateObject(std::move(name), &on);
  return group.transform();
}

// The item is an empty holder: its visuals must be its children, so that switching this one object
// shows or hides all of them. They only draw, so wearing an item adds no collider or mass to the
// figure.
GameObject& Item(World& world, Transform& group, std::string name) {
  auto& item = world.CreateObject(std::move(name), &group);
  item.SetActive(false);  // worn only when chosen in the menu
  return item;
}

// Offsets are fitted to the round head of radius 0.2. The crown spans 0.17 to 0.43 and starts
// level with the underside of the brim.
void Hats(World& world, Transform& group) {
  auto& top = Item(world, group, "top hat");
  AddVisual(world, top.transform(), "crown", MakeLook(engine::Mesh::Cylinder(0.14f, 0.26f), Color{0.1f, 0.1f, 0.12f, 1}),
            {0, 0.3f, 0});
  AddVisual(world, top.transform(), "brim", MakeLook(engine::Mesh::Cylinder(0.24f, 0.02f), Color{0.1f, 0.1f, 0.12f, 1}),
            {0, 0.18f, 0});
  auto& party = Item(world, group, "party hat");
  AddVisual(world, party.transform(), "cone", MakeLook(engine::Mesh::Cone(0.14f, 0.34f), Color{1, 0.3f, 0.6f, 1}),
            {0, 0.16f, 0});
  auto& cap = Item(world, group, "cap");
  // Flattened to 0.205 * 0.75 = 0.154 high and raised by 0.05, the dome tops out at 0.204, just
  // over the head's 0.2.
  AddVisual(world, cap.transform(), "dome", MakeLook(engine::Mesh::Sphere(0.205f), Color{0.15f, 0.45f, 1, 1}),
            {0, 0.05f, 0}, {}, {1, 0.75f, 1});
  AddVisual(world, cap.transform(), "visor", MakeLook(engine::Mesh::Box({0.3f, 0.02f, 0.18f}), Color{0.1f, 0.3f, 0.8f, 1}),
            {0, 0.09f, -0.22f});
}

void Glasses(World& world, Transform& group) {
  auto& shades = Item(world, group, "sunglasses");
  auto dark = MakeLook(engine::Mesh::Box({0.12f, 0.07f, 0.02f}), Color{0.05f, 0.05f, 0.06f, 1});
  AddVisual(world, shades.transform(), "lens L", dark, {-0.08f, 0.04f, -0.2f});
  AddVisual(world, shades.transform(), "lens R", dark, {0.08f, 0.04f, -0.2f});
  auto& round = Item(world, group, "round glasses");
  auto red = MakeLook(engine::Mesh::Cylinder(0.055f, 0.02f), Color{0.9f, 0.15f, 0.1f, 1});
  // A cylinder stands along y; the quarter turn about x makes its flat end face forward as a lens.
  AddVisual(world, round.transform(), "lens L", red, {-0.08f, 0.04f, -0.2f}, {90, 0, 0});
  AddVisual(world, round.transform(), "lens R", red, {0.08f, 0.04f, -0.2f}, {90, 0, 0});
  auto& visor = Item(world, group, "visor");
  AddVisual(world, visor.transform(), "bar", MakeLook(engine::Mesh::Box({0.34f, 0.07f, 0.05f}), Color{0.2f, 1, 0.9f, 1}),
            {0, 0.04f, -0.19f});
}

// `colors` and `names` are matched by index, so a new scarf needs an entry in both.
void Scarves(World& world, Transform& group) {
  const std::array<Color, 3> colors{Color{0.85f, 0.1f, 0.1f, 1}, Color{0.1f, 0.4f, 0.95f, 1}, Color{1, 0.8f, 0.1f, 1}};
  const std::array<const char*, 3> names{"red scarf", "blue scarf", "gold scarf"};
  for (size_t i = 0; i < colors.size(); ++i) {
    auto& scarf = Item(world, group, names[i]);
    // The ring spans 0.38 to 0.46 around the torso's top edge at 0.4, which covers the gap to the
    // head.
    AddVisual(world, scarf.transform(), "ring", MakeLook(engine::Mesh::Cylinder(0.2f, 0.08f), colors[i]), {0, 0.42f, 0});
  }
}

// The torso's front face is at z = -0.15, so everything here sits at -0.16 to show in front of the
// shirt.
void Ties(World& world, Transform& group) {
  auto& bow = Item(world, group, "bow tie");
  auto black = MakeLook(engine::Mesh::Cone(0.06f, 0.09f), Color{0.08f, 0.08f, 0.08f, 1});
  AddVisual(world, bow.transform(), "wing L", black, {-0.01f, 0.34f, -0.16f}, {0, 0, 90});
  AddVisual(world, bow.transform(), "wing R", black, {0.01f, 0.34f, -0.16f}, {0, 0, -90});
  auto& medal = Item(world, group, "medal");
  AddVisual(world, medal.transform(), "disc", MakeLook(engine::Mesh::Cylinder(0.07f, 0.02f), Color{1, 0.78f, 0.2f, 1}),
            {0, 0.1f, -0.16f}, {90, 0, 0});
}

void Flags(World& world, Transform& group) {
  const std::array<Color, 3> colors{Color{0.9f, 0.1f, 0.1f, 1}, Color{0.1f, 0.75f, 0.2f, 1}, Color{0.3f, 0.3f, 1, 1}};
  const std::array<const char*, 3> names{"red flag", "green flag", "blue flag"};
  auto pole = MakeLook(engine::Mesh::Cylinder(0.015f, 0.9f), Color{0.6f, 0.45f, 0.3f, 1});
  // Pole and cloth sit at z = 0.17, behind the torso's back at 0.15. The cloth spans x from 0.21
  // to 0.51, so its inner edge meets the pole at 0.2, and its top at 0.98 stays just below the
  // pole's end at 1.0.
  for (size_t i = 0; i < colors.size(); ++i) {
    auto& flag = Item(world, group, names[i]);
    AddVisual(world, flag.transform(), "pole", pole, {0.2f, 0.55f, 0.17f});
    AddVisual(world, flag.transform(), "cloth", MakeLook(engine::Mesh::Box({0.3f, 0.2f, 0.01f}), colors[i]),
              {0.36f, 0.88f, 0.17f});
  }
}

void Stand(World& world) {
  auto& stand = world.CreateObject("stand");
  // Half of the 0.06 height, so the base rests on y = 0 and its top is at 0.06. The collider is a
  // square plate, while the drawn disc is round.
  stand.transform().SetPosition({0, 0.03f, 0});
  auto& base = stand.AddComponent<engine::BoxCollider>();
  base.SetSize({1.1f, 0.06f, 1.1f});
  // Drawn with the shared part meshes, as the weapons' parts are.
  AddPart(world, stand.transform(), "disc", Shape::Cylinder, {1.1f, 0.06f, 1.1f}, Color{0.35f, 0.35f, 0.4f, 1}, {});
  // Drawn only, with no collider. It stands behind the figure at z = 0.3 and ends at 0.03 + 0.43 +
  // 0.43 = 0.89, just below the waist joint at 0.9.
  AddPart(world, stand.transform(), "post", Shape::Cylinder, {0.1f, 0.86f, 0.1f}, Color{0.3f, 0.3f, 0.33f, 1}, {0, 0.43f, 0.3f});
}

}  // namespace

// Both figures are built at the same spot, so only one may be active at a time. The order of the
// two returned lists matters: BuildManager copies them unchanged into the manager's `charObj` and
// `ShopItemsTypes`, so a reorder changes what each index means.
TargetBuild BuildTargets(World& world) {
  TargetBuild out;
  Stand(world);
  Figure hero = BuildFigure(world, "character 0", {0, 0, 0},
                            Palette{{1, 0.8f, 0.62f, 1}, {0.95f, 0.55f, 0.15f, 1}, {0.2f, 0.3f, 0.6f, 1}, {0.25f, 0.2f, 0.18f, 1}},
                            false);
  Figure robot = BuildFigure(world, "character 1", {0, 0, 0},
                             Palette{{0.75f, 0.8f, 0.85f, 1}, {0.3f, 0.65f, 0.7f, 1}, {0.35f, 0.38f, 0.42f, 1}, {0.2f, 0.22f, 0.25f, 1}},
                             true);
  robot.root->SetActive(false);  // one character is shown; the manager picks it
  out.characters = {hero.root, robot.root};

  // The menu's item types are worn by character 0, the one the game shows.
  Transform& head = hero.head->transform();
  Transform& torso = hero.torso->transform();
  // Hung on the head's body and not on its "face" child, so hats and glasses follow the head's
  // physics but do not nod or squash with the flinch.
  Transform& hats = ItemGroup(world, head, "hats");
  Hats(world, hats);
  Transform& glasses = ItemGroup(world, head, "glasses");
  Glasses(world, glasses);
  Transform& scarves = ItemGroup(world, torso, "scarves");
  Scarves(world, scarves);
  Transform& ties = ItemGroup(world, torso, "ties");
  Ties(world, ties);
  Transform& flags = ItemGroup(world, torso, "flags");
  Flags(world, flags);
  out.itemTypes = {&hats, &glasses, &scarves, &ties, &flags};
  return out;
}

}  // namespace content::game_scene
