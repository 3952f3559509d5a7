#pragma once
// Runs the real play scene headless, frame by frame, with touches and clicks as a player makes them.
#include <string>

#include "content/game_scene.h"
#include "content/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/arena/gameManage.h"

namespace e2e {

class GameRun {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // `prepare` runs on the empty store before the scene is built (stored progress of earlier runs).
  // `developerButtons` is what `arena --dev` asks of the scenes.
  // `screen` is the window's size when the scene loads (the interface adjusts to it then).
  // `language` is the run's language, as the program hands it to the content.
  template <class Prepare>
  explicit GameRun(Prepare prepare, uint64_t seed = 7, bool developerButtons = false,
                   engine::Screen screen = {1280, 720}, game::Language language = game::Language::Chinese)
      : world_(Options(seed)) {
    world_.screen() = screen;
    content::ContentOptions::Of(world_).dev = developerButtons;
    content::ContentOptions::Of(world_).language = language;
    prepare(world_.settings());
    content::RegisterGameScene(world_, 0);
    world_.scenes().LoadSceneNow("game");
  }
  GameRun() : GameRun([](engine::Settings&) {}) {}

  engine::World& world() { return world_; }
  game::gameManage& manager() { return *world_.FindWithTag("gameManage")->GetComponent<game::gameManage>(); }
  engine::Input& input() { return *engine::Input::Of(world_); }

  void Frames(int n) { world_.RunFrames(n, kFrame); }
  void Seconds(float s) { world_.RunFor(s, kFrame); }

  // Screen fractions, 0,0 top left, as the script commands take them.
  engine::Vec2 Pixel(float vx, float vy) {
    return {vx * world_.screen().width, vy * world_.screen().height};
  }
  void Down(float vx, float vy) {
    input().FeedMouseMove(Pixel(vx, vy));
    input().FeedMouseDown(Pixel(vx, vy));
    Frames(1);
  }
  void Up(float vx, float vy) {
    input().FeedMouseMove(Pixel(vx, vy));
    input().FeedMouseUp(Pixel(vx, vy));
    Frames(1);
  }
  // Clicks the first active control at that name path and lets the click land.
  bool Click(std::string_view path, int k = 1) {
    auto* control = engine::EventSystem::FindControl(world_, path, k);
    if (!control) return false;
    engine::EventSystem::Of(world_)->Click(*control);
    Frames(1);
    return true;
  }
  engine::GameObject* Control(std::string_view path, int k = 1) { return engine::EventSystem::FindControl(world_, path, k); }

  int stored(std::string_view key) { return world_.settings().GetInt(key); }
  int CountNamed(std::string_view name) {
    int n = 0;
    world_.ForEachObject([&](engine::GameObject& o) { n += !o.isTemplate() && o.activeInHierarchy() && o.name() == name; });
    return n;
  }

 private:
  static engine::WorldOptions Options(uint64_t seed) {
    engine::WorldOptions o;
    o.seed = seed;
    return o;
  }
  engine::World world_;
};

}  // namespace e2e
