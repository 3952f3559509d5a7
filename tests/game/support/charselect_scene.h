#pragma once
// The real menu scene "charSelect" built headless in the test's own world, with the play scene
// registered beside it (the play button leads there). Links go to a recording opener and the
// platform reports a package identifier the test picks. `prepare` runs on the empty store
// before the scene is built (stored progress of earlier runs).
#include <functional>
#include <string>

#include "content/charselect_scene.h"
#include "content/game_scene.h"
#include "content/registry.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/menu/ShopItem.h"
#include "game/menu/gameManage_charSelect.h"

namespace menu_test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr const char* kPackage = "com.example.arena";

struct MenuOptions {
  std::function<void(engine::Settings&)> prepare;
  std::string package = kPackage;
  bool dev = false;
};

class MenuScene {
 public:
  explicit MenuScene(MenuOptions options = {}) : world(engine::WorldOptions{}) {
    world.screen() = {1280, 720};
    if (options.prepare) options.prepare(world.settings());
    auto& platform = engine::PlatformServices::Of(world);
    platform.SetAppIdentifier(options.package);
    auto recorder = std::make_unique<engine::RecordingUrlOpener>();
    opener = recorder.get();
    platform.SetUrlOpener(std::move(recorder));
    content::ContentOptions::Of(world).dev = options.dev;
    content::RegisterCharSelectScene(world, 2);
    content::RegisterGameScene(world, 3);
    world.scenes().LoadSceneNow("charSelect");
    Frames(1);  // the manager starts
  }

  game::gameManage_charSelect& manager() {
    return *world.FindWithTag("gameManage")->GetComponent<game::gameManage_charSelect>();
  }
  void Frames(int n) { world.RunFrames(n, kFrame); }
  // Presses the first active control at that name path and lets the click land.
  bool Click(std::string_view path) {
    auto* control = engine::EventSystem::FindControl(world, path);
    if (!control) return false;
    engine::EventSystem::Of(world)->Click(*control);
    Frames(1);
    return true;
  }
  bool Shown(std::string_view path) { return engine::EventSystem::FindControl(world, path) != nullptr; }
  int Stored(std::string_view key, int fallback = -12345) { return world.settings().GetInt(key, fallback); }
  std::string CoinLabel() { return manager().coinText->text; }
  std::string PriceLabel() { return manager().pieceText->text; }
  bool PriceShown() { return manager().pieceText->gameObject().activeSelf(); }
  bool BuyShown() { return manager().BuyBtn->gameObject().activeSelf(); }
  bool SelectShown() { return manager().SelectBtn->gameObject().activeSelf(); }
  engine::Transform& Group(int type) { return *manager().ShopItemsTypes[static_cast<size_t>(type)]; }
  engine::GameObject& Item(int type, int item) { return Group(type).GetChild(item)->gameObject(); }
  int Price(int type, int item) { return Item(type, item).GetComponent<game::ShopItem>()->Price; }
  // Indexes of the shown children of an item group.
  std::vector<int> Worn(int type) {
    std::vector<int> out;
    for (int i = 0; i < Group(type).childCount(); ++i)
      if (Item(type, i).activeSelf()) out.push_back(i);
    return out;
  }
  engine::Vec3 CameraPosition() { return engine::Camera::main(world)->transform().position(); }

  engine::World world;
  engine::RecordingUrlOpener* opener = nullptr;
};

}  // namespace menu_test
