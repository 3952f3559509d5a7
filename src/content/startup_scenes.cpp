// The scenes before the menu: the start-up scene "ZPrivacyPolicy" (build index 0) with the
// privacy consent and the health advice, and the loading scene (build index 1) whose
// LoadingScene brings up "charSelect" in the background.
#include "content/charselect_scene.h"
#include "content/publisher_objects.h"
#include "content/publisher_parts.h"
#include "content/registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/menu/LoadingScene.h"
#include "game/publisher/LoadFromFileExample.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

constexpr const char* kStartupScene = "ZPrivacyPolicy";
constexpr const char* kLoadingScene = "Loading";

engine::Transform& Backdrop(World& world, const char* caption) {
  auto& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>().SetBackgroundColor(Color{0.3f, 0.22f, 0.42f, 1});

  auto& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = {1920, 1080};
  scaler.matchWidthOrHeight = 0.5f;
  auto& back = world.CreateObject("background", &canvas.transform());
  auto& rect = back.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsets({0, 0}, {0, 0});
  auto& image = back.AddComponent<engine::Image>();
  image.sprite.texture = engine::Texture::Gradient(8, 64, Color{0.98f, 0.62f, 0.4f, 1}, Color{0.4f, 0.25f, 0.6f, 1});
  image.raycastTarget = false;
  auto& text = world.CreateObject("caption", &canvas.transform());
  auto& textRect = text.AddComponent<engine::RectTransform>();
  textRect.SetSizeDelta({1200, 160});
  auto& label = text.AddComponent<engine::Text>();
  label.text = caption;
  label.fontSize = 80;
  label.color = Color::White();
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.raycastTarget = false;
  return canvas.transform();
}

// The content-package loader and its progress bar (empty until packages load) low on the screen.
void AddPackageLoader(World& world, engine::Transform& canvas) {
  auto& bar = world.CreateObject("LodingImage", &canvas);
  auto& rect = bar.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0.2f, 0.1f}, {0.8f, 0.1f});
  rect.SetSizeDelta({0, 24});
  auto& image = bar.AddComponent<engine::Image>();
  image.type = engine::Image::Type::Filled;
  image.fillMethod = engine::Image::FillMethod::Horizontal;
  image.color = Color{1, 0.9f, 0.5f, 1};
  image.raycastTarget = false;
  image.SetFillAmount(0);
  auto& loader = world.CreateObject("LoadFromFileExample").AddComponent<game::LoadFromFileExample>();
  loader.LodingImage = &image;
  loader.sceneName = kLoadingScene;
  loader.loadSceneWhenDone = false;  // the privacy screen leads on, after the packages
}

void BuildStartup(World& world) {
  World::BuildScope scope(world);
  // The receiver first: it tells the host it is ready before the screen sends anything.
  AddPublisherObjects(world);
  engine::Transform& canvas = Backdrop(world, "ARENA BASH");
  BuildPrivacyScreens(world, canvas);
  AddPackageLoader(world, canvas);
}

void BuildLoading(World& world) {
  if (!engine::Input::Of(world)) engine::Input::Install(world);
  World::BuildScope scope(world);
  engine::Transform& canvas = Backdrop(world, "Loading...");
  Bilingual(canvas.Find("caption")->gameObject(), "加载中...", "Loading...");
  AddPublisherObjects(world);
  auto& loader = world.CreateObject("LoadingScene").AddComponent<game::LoadingScene>();
  loader.mainScene = "charSelect";
  loader.eraseOnKeyR = ContentOptions::Of(world).dev;  // a player's keyboard never wipes progress
}

}  // namespace

void RegisterStartupScenes(World& world) {
  world.scenes().Register(kStartupScene, 0, BuildStartup);
  world.scenes().Register(kLoadingScene, 1, BuildLoading);
}

}  // namespace content
