/*
 * Builds a demo scene in two halves, 3D objects on the left and an interface panel on the right,
 * and registers it with the world under a free build index. BuildEngineDemo creates the EngineDemo
 * behaviour first, because AddInterface stores the new slider, fill bar and status text in it and
 * hooks its methods to their events. From then on the slider's value is the shared state: button
 * and slider events both end in Refresh, which copies that value to the bar and the status line.
 * DemoSummary reads the same behaviour for the run summary, and DemoHostEcho answers host messages
 * independently of the panel.
 */
#include "content/engine_demo.h"

#include <cmath>
#include <string>

#include "content/registry.h"
#include "engine/anim/particle_system.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// The 3D part fills the left of the screen, the interface panel the right.
constexpr Vec2 kReference{1280, 720};
// In canvas units. The widest items on the panel are 340, which leaves (380 - 340) / 2 = 20 on
// each side.
constexpr float kPanelWidth = 380;
constexpr int kSliderMax = 10;
constexpr int kSliderStart = 5;  // half of the range: the fill bar starts half full

// Probes upwards from 0 and stops at the first index without a scene name, so gaps are filled:
// with 0, 1 and 3 taken it returns 2.
int FirstFreeBuildIndex(const engine::SceneManager& scenes) {
  int index = 0;
  while (!scenes.NameOf(index).empty()) ++index;
  return index;
}

// Shows the host bridge both ways: every host message comes back as a host command of the same
// name and text, so a scripted run can watch the round trip in its summary.
class DemoHostEcho : public engine::Behaviour<DemoHostEcho> {
 public:
  void OnEnable() {
    // The receiver is kept by the host, so it captures a Ref instead of a bare `this`: once the
    // component is gone, get() yields null and the message is dropped.
    engine::Ref<DemoHostEcho> self(this);
    world().host().SetReceiver([self](const engine::HostMessage& m) {
      if (DemoHostEcho* echo = self.get()) echo->world().host().Call(m.method, m.text);
    });
  }
  // Takes the receiver out along with the component; enabling it again installs a new one.
  void OnDisable() { world().host().SetReceiver(nullptr); }
};

// Ties the controls together: the button steps the slider, the slider sets the fill bar, and the
// status line shows both.
class EngineDemo : public engine::Behaviour<EngineDemo> {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> fill;
  engine::Ref<engine::Text> status;
  int clicks = 0;
  void VisitRefs(engine::RefVisitor& visit) override { visit(slider, fill, status); }

  // Steps up by one and wraps from the maximum to the minimum: from the start value 5, five clicks
  // reach 10 and the sixth gives 0. The click is counted even if the slider is gone. Refresh is
  // called here directly because the status line also shows the click count, which is not part of
  // the slider's value.
  void OnButton() {
    ++clicks;
    if (auto* s = slider.get()) s->SetValue(s->value() >= s->maxValue() ? s->minValue() : s->value() + 1);
    Refresh();
  }
  // Takes everything from the current slider value and the click count, so running it twice for
  // one change does no harm. At 5 on the 0 to 10 range the bar is set to 0.5. Without a slider,
  // bar and text keep their last state; a missing bar or text is skipped on its own.
  void Refresh() {
    auto* s = slider.get();
    if (!s) return;
    if (auto* f = fill.get()) f->SetFillAmount(s->normalizedValue());
    if (auto* t = status.get())
      t->text = "clicks " + std::to_string(clicks) + " · slider " + std::to_string(static_cast<int>(s->value()));
  }
  // This and fillAmount fall back to 0 when their control is gone, so the summary can ask at any
  // time.
  float sliderValue() const { return slider ? slider->value() : 0; }
  float fillAmount() const { return fill ? fill->fillAmount() : 0; }
};

// --- the 3D part ---

void AddCameraAndLight(World& world) {
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.SetFieldOfView(50);
  camera.SetBackgroundColor({0.10f, 0.12f, 0.18f, 1});
  // Position comes before LookAt, which needs it to work out the direction. Both points share x =
  // -0.5, so the view runs straight along +z, dropping 5.6 over 10 units, about 29 degrees. Most
  // of the objects stand left of that axis, clear of the panel.
  cam.transform().SetPosition({-0.5f, 6.0f, -9.5f});
  cam.transform().LookAt(Vec3{-0.5f, 0.4f, 0.5f});

  GameObject& sun = world.CreateObject("Directional Light");
  auto& light = sun.AddComponent<engine::Light>();
  light.SetColor({1, 0.97f, 0.9f, 1});
  light.SetAmbientColor({0.28f, 0.30f, 0.36f, 1});
  sun.transform().SetEulerAngles({50, -40, 0});
}

// Heights go with scales: the box sits at 1.5 / 2 = 0.75 and the sphere at 2 / 2 = 1, so that they
// rest on the floor at y = 0. Change one and the other has to follow.
void AddPrimitives(World& world) {
  GameObject& floor = engine::CreatePrimitive(world, engine::PrimitiveType::Plane, "Floor", {0.62f, 0.64f, 0.66f, 1});
  floor.transform().SetLocalScale({1.4f, 1, 1.4f});

  GameObject& box = engine::CreatePrimitive(world, engine::PrimitiveType::Box, "Red Box", {0.85f, 0.12f, 0.10f, 1});
  box.transform().SetPosition({-3.6f, 0.75f, 0.5f});
  box.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  box.transform().SetEulerAngles({0, 30, 0});

  GameObject& ball = engine::CreatePrimitive(world, engine::PrimitiveType::Sphere, "Green Sphere", {0.15f, 0.75f, 0.22f, 1});
  ball.transform().SetPosition({-1.2f, 1.0f, 1.0f});
  ball.transform().SetLocalScale({2, 2, 2});

  GameObject& pillar = engine::CreatePrimitive(world, engine::PrimitiveType::Cylinder, "Blue Cylinder", {0.15f, 0.30f, 0.90f, 1});
  pillar.transform().SetPosition({1.2f, 1.0f, 1.2f});

  GameObject& cone = engine::CreatePrimitive(world, engine::PrimitiveType::Cone, "Yellow Cone", {0.95f, 0.80f, 0.10f, 1});
  cone.transform().SetPosition({1.0f, 0.0f, -1.6f});
  cone.transform().SetLocalScale({1.2f, 1.4f, 1.2f});

  GameObject& label = world.CreateObject("Label 3D");
  auto& text = label.AddComponent<engine::TextMesh>();
  text.SetText("3D text");
  text.SetFontSize(48);
  text.SetColor(Color::White());
  text.SetFaceCamera(true);
  // Same x and z as the green sphere, whose top is at y = 2, so the text floats just above it.
  label.transform().SetPosition({-1.2f, 2.6f, 1.0f});
}

void AddParticles(World& world) {
  GameObject& fx = world.CreateObject("Particles");
  fx.transform().SetPosition({-4.9f, 0.1f, -1.8f});
  fx.transform().SetEulerAngles({-90, 0, 0});  // emit upwards (+z of the emitter)
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.SetStartLifetime({1.2f, 1.8f});
  ps.SetStartSpeed({1.5f, 2.5f});
  ps.SetStartSize({0.25f, 0.4f});
  ps.SetStartColor({{1.0f, 0.55f, 0.05f, 1}, {1.0f, 0.25f, 0.6f, 1}});
  ps.SetColorOverLifetime(Color::White(), {1, 1, 1, 0.2f});
  ps.SetSizeOverLifetime(1.0f, 0.4f);
  ps.SetGravityModifier(0.15f);
  ps.SetConeAngle(20);
  ps.SetRadius(0.2f);
  ps.SetRateOverTime(60);
  // Room to spare: 60 particles a second living at most 1.8 s make about 108 alive at once, so the
  // cap does not thin the stream.
  ps.SetMaxParticles(300);
  ps.SetSimulationSpace(engine::SimulationSpace::World);
  auto& renderer = fx.AddComponent<engine::ParticleSystemRenderer>();
  auto material = engine::Material::Create("Particles/Alpha Blended");
  material->SetMainTexture(engine::Texture::SoftSpot(64));
  renderer.SetSharedMaterial(material);
}

void AddLine(World& world) {
  GameObject& obj = world.CreateObject("Line");
  auto& line = obj.AddComponent<engine::LineRenderer>();
  constexpr int kPoints = 7;
  line.SetPositionCount(kPoints);
  // A zigzag from x = -5 to x = 1, even points at z = -3.4 and odd ones at -2.8, raised 0.05 so
  // that it does not coincide with the floor.
  for (int i = 0; i < kPoints; ++i)
    line.SetPosition(i, {-5.0f + 1.0f * static_cast<float>(i), 0.05f, (i % 2 == 0) ? -3.4f : -2.8f});
  line.SetWidth(0.14f);
  line.SetColor({0.1f, 0.95f, 0.95f, 1});
}

void AddDecal(World& world) {
  GameObject& obj = world.CreateObject("Decal");
  obj.transform().SetPosition({-1.0f, 3.0f, -2.0f});
  obj.transform().SetEulerAngles({90, 0, 0});  // looking straight down
  auto& projector = obj.AddComponent<engine::Projector>();
  projector.SetOrthographic(true);
  projector.SetOrthographicSize(0.9f);
  // From its height of 3 the projector reaches down to y = -2, well past the floor; a value below
  // 3 would end before it.
  projector.SetFarClipPlane(5);
  auto material = engine::Material::Create("Projector/Decal", Color::White());
  material->SetMainTexture(engine::Texture::Circle(128, {0.95f, 0.15f, 0.85f, 1}, 0.15f));
  projector.SetMaterial(material);
}

// --- the interface panel ---

engine::RectTransform& Rect(GameObject& obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto& r = obj.AddComponent<engine::RectTransform>();
  r.SetAnchors(anchorMin, anchorMax);
  r.SetPivot(pivot);
  // The size is relative to the anchors: where they coincide it is the size itself, where they are
  // apart it is added to the stretch between them, so a negative value leaves a margin.
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

// A control on the panel: centred horizontally, `top` canvas units below the panel's top.
GameObject& PanelItem(World& world, engine::Transform& panel, std::string name, float top, Vec2 size) {
  GameObject& obj = world.CreateObject(std::move(name), &panel);
  // Canvas y runs upwards, hence the minus. With the pivot on the item's top edge, `top` measures
  // to that edge whatever the item's height.
  Rect(obj, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -top}, size);
  return obj;
}

engine::Image& Fill(GameObject& obj, Color c) {
  auto& image = obj.AddComponent<engine::Image>();
  image.color = c;
  return image;
}

engine::Text& Label(GameObject& obj, std::string text, int size, Color c, engine::TextAnchor alignment) {
  auto& label = obj.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = c;
  label.alignment = alignment;
  return label;
}

// A child that covers its parent.
GameObject& Stretched(World& world, engine::Transform& parent, std::string name) {
  GameObject& obj = world.CreateObject(std::move(name), &parent);
  auto& r = obj.AddComponent<engine::RectTransform>();
  r.SetAnchors({0, 0}, {1, 1});
  r.SetOffsets({0, 0}, {0, 0});
  return obj;
}

// Creates the controls first, then hands them to `demo`, then adds the listeners, and refreshes
// last, when everything that Refresh touches is in place.
void AddInterface(World& world, EngineDemo& demo) {
  GameObject& canvasObj = world.CreateObject("Canvas");
  canvasObj.AddComponent<engine::RectTransform>();
  canvasObj.AddComponent<engine::Canvas>();
  auto& scaler = canvasObj.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = kReference;
  scaler.matchWidthOrHeight = 0.5f;

  GameObject& panel = world.CreateObject("Panel", &canvasObj.transform());
  // Anchored to the right edge over the full height: 20 units in from the right, and 40 less than
  // the canvas height, which leaves 20 above and 20 below.
  Rect(panel, {1, 0}, {1, 1}, {1, 0.5f}, {-20, 0}, {kPanelWidth, -40});
  Fill(panel, {0.07f, 0.08f, 0.11f, 0.94f});
  engine::Transform& p = panel.transform();

  Label(PanelItem(world, p, "Title", 24, {340, 50}), "Engine demo", 36, Color::White(),
        engine::TextAnchor::MiddleCenter);
  Label(PanelItem(world, p, "Chinese", 84, {340, 70}), "支付成功", 56, {1.0f, 0.85f, 0.25f, 1},
        engine::TextAnchor::MiddleCenter);

  GameObject& bar = PanelItem(world, p, "Fill Bar", 184, {300, 40});
  Fill(bar, {0.22f, 0.24f, 0.28f, 1});
  auto& fill = Fill(Stretched(world, bar.transform(), "Fill"), {0.20f, 0.90f, 0.30f, 1});
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.fillOrigin = engine::Image::Left;
  fill.SetFillAmount(0.5f);
  fill.raycastTarget = false;

  GameObject& button = PanelItem(world, p, "Button", 260, {300, 64});
  Fill(button, {1.0f, 0.55f, 0.10f, 1});
  auto& press = button.AddComponent<engine::Button>();
  // The label covers the whole button, so it is taken out of raycasts; otherwise it would lie in
  // front of the button's own image.
  Label(Stretched(world, button.transform(), "Label"), "Press me", 30, {0.12f, 0.08f, 0.04f, 1},
        engine::TextAnchor::MiddleCenter)
      .raycastTarget = false;

  GameObject& sliderObj = PanelItem(world, p, "Slider", 360, {300, 32});
  auto& slider = sliderObj.AddComponent<engine::Slider>();
  Fill(Stretched(world, sliderObj.transform(), "Background"), {0.35f, 0.36f, 0.40f, 1});
  GameObject& fillArea = Stretched(world, sliderObj.transform(), "Fill Area");
  GameObject& sliderFill = Stretched(world, fillArea.transform(), "Fill");
  Fill(sliderFill, {0.20f, 0.50f, 1.0f, 1}).raycastTarget = false;
  GameObject& handleArea = Stretched(world, sliderObj.transform(), "Handle Slide Area");
  GameObject& handle = world.CreateObject("Handle", &handleArea.transform());
  // Anchored over the height of its area: 24 wide and 12 taller than the 32 unit track, so 44
  // high, standing out 6 above and below.
  Rect(handle, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {24, 12});
  Fill(handle, Color::White());
  slider.fillRect = sliderFill.GetComponent<engine::RectTransform>();
  slider.handleRect = handle.GetComponent<engine::RectTransform>();
  slider.SetMinValue(0);
  slider.SetMaxValue(static_cast<float>(kSliderMax));
  slider.SetWholeNumbers(true);
  // Set after the range it has to fit in, and silently: the listeners come later, and the final
  // Refresh shows the value.
  slider.SetValueWithoutNotify(static_cast<float>(kSliderStart));

  auto& status = Label(PanelItem(world, p, "Status", 420, {340, 40}), "", 24, {0.85f, 0.88f, 0.92f, 1},
                       engine::TextAnchor::MiddleCenter);

  demo.slider = &slider;
  demo.fill = &fill;
  demo.status = &status;
  // The listeners hold a Ref, so an event that arrives after the behaviour is gone does nothing.
  engine::Ref<EngineDemo> demoRef(&demo);
  press.onClick.AddListener([demoRef] {
    if (auto* d = demoRef.get()) d->OnButton();
  });
  // The passed value is ignored because Refresh reads the slider itself; dragging and clicking
  // thus share one path.
  slider.onValueChanged.AddListener([demoRef](float) {
    if (auto* d = demoRef.get()) d->Refresh();
  });
  demo.Refresh();
}

// The demo's state in the run summary, so scripted runs can see what their clicks did.
nlohmann::json DemoSummary(World& world) {
  // The field stays registered with the world, so this can run while no EngineDemo exists; the
  // result is then a JSON null.
  auto* demo = world.FindObjectOfType<EngineDemo>();
  if (!demo) return nullptr;
  return {{"clicks", demo->clicks}, {"slider", demo->sliderValue()}, {"fill", demo->fillAmount()}};
}

}  // namespace

void RegisterEngineDemo(World& world) {
  auto& scenes = world.scenes();
  // A scene that is already registered keeps its index, so a second call does not take up another
  // one.
  int index = scenes.Has(kEngineDemoScene) ? scenes.IndexOf(kEngineDemoScene) : FirstFreeBuildIndex(scenes);
  scenes.Register(kEngineDemoScene, index, BuildEngineDemo);
  SummaryFields::Of(world).Add("engine_demo", DemoSummary);
}

void BuildEngineDemo(World& world) {
  // Held until the function returns, so every object below is created within the scope.
  World::BuildScope scope(world);
  AddCameraAndLight(world);
  AddPrimitives(world);
  AddParticles(world);
  AddLine(world);
  AddDecal(world);
  GameObject& root = world.CreateObject("Engine Demo");
  auto& demo = root.AddComponent<EngineDemo>();
  root.AddComponent<DemoHostEcho>();
  AddInterface(world, demo);
}

}  // namespace content
