/*
 * Gives tests a complete arena that they can drive by mouse input and read back through pointers
 * and small lookups. The constructor sets up physics, input and the coin effect, and Build then
 * makes the objects and wires the manager. A test adds its attack objects, runs a frame so that
 * the manager can start, and from then on feeds presses or calls the weapon bar's buttons. Results
 * are read from the same objects the game code works on, so there is no second copy of the state
 * to keep in step.
 */
#pragma once
// A small headless play scene for the arena and controls tests: the manager object tagged
// "gameManage" (gameManage, control, ObjectsPooler, a hit-sound source, the touch binding), a
// floor tagged "groud" seen by the main camera, the target's head and aim point, the coin
// counter, the weapon selector with its four category lists, page buttons and panels, the
// weapon-button template and the auto-fire points. Attack objects are added by the test before
// the first frame; the manager starts in the first frame. 60 physics steps per second, one per
// frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_handlers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/arena/ShopList.h"
#include "game/arena/WeaponItem.h"
#include "game/arena/gameManage.h"
#include "game/controls/ObjectsPooler.h"
#include "game/controls/WeaponButton.h"
#include "game/controls/autoFireCD.h"
#include "game/controls/btncontrol.h"
#include "game/controls/control.h"

namespace arena_test {

// Used both as the physics step and as the frame length. If the two differed, a frame could hold
// no step or several, and tests that count frames would drift.
inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr engine::Vec3 kAimPoint{0, 1.3f, 6};

// Counts the "mouseUp" messages its object receives, and copies made of its template.
struct HoldProbe : engine::Behaviour<HoldProbe> {
  int mouseUps = 0;
  // False leaves other messages unclaimed. The sender is that of the latest "mouseUp" and becomes
  // null when the message carries something other than an object.
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override {
    if (name != "mouseUp") return false;
    ++mouseUps;
    sender = std::holds_alternative<engine::GameObject*>(arg) ? std::get<engine::GameObject*>(arg) : nullptr;
    return true;
  }
  engine::GameObject* sender = nullptr;
};

// Counts the copies made of a template.
struct CopyCounter : engine::Behaviour<CopyCounter> {
  // Must be set before the object wakes, as Awake skips a null counter. Copies are counted through
  // the same pointer.
  int* counter = nullptr;
  void Awake() {
    if (counter) ++*counter;
  }
};

// Owns the world; the raw pointers lead into it and are valid only while their objects live.
class ArenaScene {
 public:
  // The fixed default seed makes a run repeatable; a test that needs other random choices passes
  // its own.
  explicit ArenaScene(int autoFirePoints = 3, uint64_t seed = 11) : world(engine::WorldOptions{seed, kStep, ""}) {
    physics = &engine::PhysicsWorld::Of(world);
    physics->SetGravity({0, -9.81f, 0});
    // Has to come before the input is looked up, as no separate Input::Install is made here.
    engine::EventSystem::Install(world);
    input = engine::Input::Of(world);
    // The loader keeps this and hands out the address of coinEffects, so the scene must stay where
    // it was constructed.
    world.RegisterResource("FX/coin", [this](engine::World& w, engine::GameObject& root) {
      root.AddComponent<CopyCounter>().counter = &coinEffects;
      w.CreateObject("coin", &root.transform());
    });
    Build(autoFirePoints);
  }

  // --- attack objects, before the first frame ---
  // A plain attack object of the given category: a template carrying a WeaponItem and a
  // HoldProbe, so that placements and "mouseUp" can be counted.
  engine::GameObject& AddAttackObject(game::WeaponCategory category, int price = 100) {
    // The number is taken before Register adds the object, so the first template is "atk0",
    // matching its index and the n of the lookups below.
    engine::GameObject& tpl = world.CreateTemplate("atk" + std::to_string(manager->atkObj.size()));
    tpl.AddComponent<game::WeaponItem>().Category = category;
    tpl.AddComponent<HoldProbe>();
    tpl.AddComponent<game::autoFireCD>();
    Register(tpl, price);
    return tpl;
  }
  // Keeps three lists in step: entry n of atkObj, atkObjPiece and wqImage belongs to the same
  // attack object. Adding to one list alone would shift prices and icons. Open to tests that bring
  // their own template.
  void Register(engine::GameObject& tpl, int price) {
    manager->atkObj.push_back(tpl);
    manager->atkObjPiece.push_back(price);
    // The object is already in the list here, so the icon's number is one higher than its index:
    // "atk0" goes with "icon1".
    manager->wqImage.push_back(std::make_shared<engine::Texture>(2, 2, "icon" + std::to_string(manager->atkObj.size())));
  }
  // Fills a place in all three lists with nothing, so that the objects added after it keep their
  // own numbers.
  void AddEmptyAttackObject() {
    manager->atkObj.emplace_back();
    manager->atkObjPiece.push_back(0);
    manager->wqImage.emplace_back();
  }

  // --- running ---
  void Frames(int n) { world.RunFrames(n, kStep); }
  void Seconds(float s) { world.RunFor(s, kStep); }

  // Pixels of a world point on the screen (origin top-left).
  engine::Vec2 ScreenOf(engine::Vec3 worldPoint) const {
    // The third component is dropped; callers need only the place on the screen.
    engine::Vec3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
  }
  // A point of the screen that shows the sky: no collider under it.
  engine::Vec2 Sky() const { return {640, 2}; }
  // Down, Move and Up each pass one frame after feeding the input, so a press and its release are
  // handled in separate frames, as with a real touch.
  void Down(engine::Vec2 p) {
    input->FeedMouseDown(p);
    Frames(1);
  }
  void Move(engine::Vec2 p) {
    input->FeedMouseMove(p);
    Frames(1);
  }
  void Up(engine::Vec2 p) {
    input->FeedMouseUp(p);
    Frames(1);
  }

  // --- the weapon bar ---
  // The weapon-button copy of attack object n ("weapon n"), or null.
  engine::GameObject* WeaponButtonOf(int n) const {
    // Searches the lists one after the other, whichever of them is showing. Before the first frame
    // the manager hasn't made its buttons and the result is null.
    for (const engine::Ref<engine::GameObject>& list : manager->WeaponCategories)
      if (engine::Transform* b = list->transform().Find("weapon " + std::to_string(n))) return &b->gameObject();
    return nullptr;
  }
  // Null when either the button or the named part is missing; the lookups below build on this.
  engine::GameObject* Part(int n, std::string_view name) const {
    engine::GameObject* b = WeaponButtonOf(n);
    engine::Transform* t = b ? b->transform().Find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  game::btncontrol* Button(int n, std::string_view name) const {
    engine::GameObject* p = Part(n, name);
    return p ? p->GetComponent<game::btncontrol>() : nullptr;
  }
  // Presses a weapon-bar button the way the event system does.
  void Press(int n, std::string_view name) {
    // Calls the handler directly, with no hit test and no frame afterwards. A hidden button
    // therefore reacts as well, and a missing one does nothing.
    if (game::btncontrol* b = Button(n, name)) b->OnPointerDown(engine::PointerEventData{});
  }
  engine::Color ColourOf(int n) const {
    // A missing button gives fully transparent black rather than a crash.
    engine::GameObject* p = Part(n, "btnAtkObj");
    return p ? p->GetComponent<engine::Image>()->color : engine::Color{0, 0, 0, 0};
  }
  std::string TimeText(int n) const {
    engine::GameObject* p = Part(n, "timeText");
    return p ? p->GetComponent<engine::Text>()->text : "<none>";
  }
  std::string CoinLabel() const { return coinLabel->text; }
  int Stored(std::string_view key, int fallback = -12345) const {
    // The cast is there because a const method needs the settings; the call only reads. The
    // negative fallback tells a missing key from a stored 0.
    return const_cast<engine::World&>(world).settings().GetInt(key, fallback);
  }

  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  engine::Input* input = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* floor = nullptr;
  engine::GameObject* managerObj = nullptr;
  game::gameManage* manager = nullptr;
  game::control* touch = nullptr;
  game::ObjectsPooler* pool = nullptr;
  engine::AudioSource* hitSource = nullptr;
  engine::Animator* headAnimator = nullptr;
  engine::Animator* counterAnimator = nullptr;
  engine::Text* coinLabel = nullptr;
  engine::GameObject* selector = nullptr;
  engine::GameObject* showSelector = nullptr;
  engine::GameObject* lists[4] = {};
  std::vector<engine::GameObject*> autoFirePoints;
  std::vector<engine::GameObject*> characters;
  engine::GameObject* buttonTemplate = nullptr;
  int coinEffects = 0;

 private:
  engine::GameObject& Ui(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& o = world.CreateObject(name, &parent.transform());
    o.AddComponent<engine::RectTransform>();
    return o;
  }
  static engine::AnimationClip Pop() {
    engine::AnimationClip clip;
    // Grows to 1.2 at half a second and is back at 1 after a full one, so the object ends at the
    // size it began with and can be played again.
    clip.KeyScale(0, {1, 1, 1}).KeyScale(0.5f, {1.2f, 1.2f, 1}).KeyScale(1.0f, {1, 1, 1});
    return clip;
  }
  void BuildButtonTemplate() {
    engine::GameObject& tpl = world.CreateTemplate("weapon");
    tpl.AddComponent<engine::RectTransform>();
    auto& setUp = tpl.AddComponent<game::WeaponButton>();
    // The names given to the parts are what Part looks for in the copies, so a renamed part has to
    // change in the lookups too.
    engine::GameObject& attack = Ui("btnAtkObj", tpl);
    attack.SetTag("btnAtkObj");
    attack.AddComponent<engine::Image>();
    attack.AddComponent<game::btncontrol>();
    Ui("icon", attack).AddComponent<engine::Image>();
    engine::GameObject& unlock = Ui("btnUnlock", tpl);
    unlock.AddComponent<engine::Image>();
    unlock.AddComponent<game::btncontrol>();
    Ui("piece", unlock).AddComponent<engine::Text>();
    engine::GameObject& autoFire = Ui("btnAutoFire", tpl);
    autoFire.SetTag("btnAutoFire");
    autoFire.AddComponent<engine::Image>();
    autoFire.AddComponent<game::btncontrol>();
    Ui("timeText", tpl).AddComponent<engine::Text>();
    setUp.ButtonAttack = attack;
    setUp.ButtonUnlock = unlock;
    setUp.ButtonAutoFire = autoFire;
    buttonTemplate = &tpl;
  }
  void Build(int autoFirePointCount) {
    // Lasts to the end of Build, so nothing wakes before the manager's fields at the bottom are
    // filled in.
    engine::World::BuildScope scope(world);
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 6, -8});
    // Aims at a point on the top of the floor, so the middle of the screen shows floor to touch.
    cam.transform().LookAt(engine::Vec3{0, 0, 2});
    camera = &cam.AddComponent<engine::Camera>();

    floor = &world.CreateObject("floor");
    floor->SetTag("groud");
    // Half of the 0.2 height below zero, which puts the top of the floor at y = 0.
    floor->transform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<engine::BoxCollider>().SetSize({20, 0.2f, 20});

    for (int i = 0; i < 2; ++i) characters.push_back(&world.CreateObject("character" + std::to_string(i)));
    engine::GameObject& head = world.CreateObject("head");
    head.SetTag("head");
    headAnimator = &head.AddComponent<engine::Animator>();
    headAnimator->SetClip("hit", Pop());
    engine::GameObject& aim = world.CreateObject("playerPoint");
    aim.SetTag("playerPoint");
    aim.transform().SetPosition(kAimPoint);

    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& scaler1 = canvas.AddComponent<engine::CanvasScaler>();
    scaler1.matchWidthOrHeight = 1.0f;
    engine::GameObject& canvas2 = world.CreateObject("Canvas2");
    canvas2.AddComponent<engine::Canvas>();
    auto& scaler2 = canvas2.AddComponent<engine::CanvasScaler>();
    scaler2.matchWidthOrHeight = 1.0f;

    engine::GameObject& counter = Ui("coinCounter", canvas);
    counterAnimator = &counter.AddComponent<engine::Animator>();
    counterAnimator->SetClip("play", Pop());
    counter.transform().SetLocalPosition({-500, 250, 0});  // a corner, away from the touched floor
    coinLabel = &Ui("coinText", counter).AddComponent<engine::Text>();
    // Keeps the label from catching touches that are meant for the arena.
    coinLabel->raycastTarget = false;

    showSelector = &Ui("btnShowWeapons", canvas);
    selector = &Ui("WeaponsSelector", canvas);
    const char* names[4] = {"listWeapon", "listGun", "listItem", "listSpecial"};
    for (int i = 0; i < 4; ++i) {
      lists[i] = &Ui(names[i], *selector);
      auto& shop = lists[i]->AddComponent<game::ShopList>();
      // The index becomes the category, so the order of the names above has to follow the values
      // of WeaponCategory.
      shop.ItemsCategory = static_cast<game::WeaponCategory>(i);
      shop.PageIndex = 0;
      if (i > 0) lists[i]->SetActive(false);
    }
    engine::GameObject& prev = Ui("PrevButton", *selector);
    engine::GameObject& next = Ui("NextButton", *selector);
    engine::GameObject& noMoney = Ui("noMoneyUI", canvas);
    noMoney.SetActive(false);
    engine::GameObject& getAtk = Ui("getAtkObjUI", canvas);
    Ui("Image", getAtk).AddComponent<engine::Image>();
    getAtk.SetActive(false);
    // The first list stays active in itself, so opening the selector is enough to show it.
    selector->SetActive(false);

    for (int i = 0; i < autoFirePointCount; ++i) {
      engine::GameObject& p = world.CreateObject("autoFirePoint" + std::to_string(i));
      // Points stand 4 apart from x = -4: three of them lie at -4, 0 and 4. The floor ends at x =
      // 10, so a fifth one, at 12, would be beyond it.
      p.transform().SetPosition({-4.0f + 4.0f * static_cast<float>(i), 0, 0});
      autoFirePoints.push_back(&p);
    }

    // Must run before the manager is wired, because m.btn is taken from buttonTemplate, which is
    // null until then.
    BuildButtonTemplate();

    managerObj = &world.CreateObject("GameManager");
    managerObj->SetTag("gameManage");
    manager = &managerObj->AddComponent<game::gameManage>();
    touch = &managerObj->AddComponent<game::control>();
    pool = &managerObj->AddComponent<game::ObjectsPooler>();
    hitSource = &managerObj->AddComponent<engine::AudioSource>();
    // Stays silent when the scene wakes, so a sound from this source has been started by the game
    // code.
    hitSource->SetPlayOnAwake(false);
    managerObj->AddComponent<engine::TouchHandlers>().Bind(*touch, "OnMouseButtonDown", "OnMouseButton",
                                                           "OnMouseButtonUp");

    game::gameManage& m = *manager;
    for (engine::GameObject* c : characters) m.charObj.push_back(*c);
    for (engine::GameObject* p : autoFirePoints) m.autoFirePoint.push_back(p->transform());
    m.btn = *buttonTemplate;
    std::vector<float> samples(4000, 0.25f);  // half a second at 8 kHz
    m.HitClips.push_back(engine::AudioClip::FromFloat("hit", 8000, 1, samples));
    m.autoFireCD = 90;
    m.coinText = *coinLabel;
    m.noMoneyUI = noMoney;
    m.getAtkObjUI = getAtk;
    // Same order as the categories, so entry i is the list whose ItemsCategory is i.
    for (engine::GameObject* l : lists) m.WeaponCategories.push_back(*l);
    m.PrevButton = prev;
    m.NextButton = next;
    m.WeaponsSelector = *selector;
    m.cs1 = scaler1;
    m.cs2 = scaler2;
  }
};

}  // namespace arena_test
