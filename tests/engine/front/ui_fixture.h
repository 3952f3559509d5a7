/*
 * Runs the interface without a window, so that tests can feed input, step frames and look at what
 * would be drawn. A test builds controls under the canvas of `UiWorld`, feeds the input and steps
 * the world, which is when the events are delivered. `TouchCount` shows what reaches game code
 * beside the interface, and `RecordingPainter` keeps the draw calls for comparison.
 */
#pragma once
// A headless world with a screen, the input and event systems, and a canvas to build on.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_handlers.h"
#include "engine/ui/ui.h"

namespace ui_test {

using namespace engine;

struct UiWorld {
  // Owns the objects that the pointers below refer to. They are good for as long as this world
  // lives, and a copy of the struct would not get its own.
  World world;
  Input* input = nullptr;
  EventSystem* events = nullptr;
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;

  // With `match` at 0 the canvas scale is the screen width over the reference width: 1920 over
  // 1280 gives 1.5 px a unit.
  explicit UiWorld(int width = 1280, int height = 720, Vec2 reference = {1280, 720}, float match = 0) {
    world.screen() = {width, height};
    events = &EventSystem::Install(world);
    input = Input::Of(world);
    canvasObj = &world.CreateObject("Canvas");
    canvas = &canvasObj->AddComponent<Canvas>();
    scaler = &canvasObj->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    canvasObj->AddComponent<RectTransform>();
  }

  // A control with a RectTransform under `parent` (the canvas by default).
  GameObject& Control(std::string name, Vec2 size, Vec2 anchoredPosition = {}, GameObject* parent = nullptr) {
    GameObject& go = world.CreateObject(std::move(name), &(parent ? *parent : *canvasObj).transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    // Counted from the centre of the parent with y upwards, while pointer positions and screen
    // rectangles count y downwards from the top.
    rt.SetAnchoredPosition(anchoredPosition);
    return go;
  }
  Button& ButtonAt(std::string name, Vec2 size, Vec2 anchoredPosition = {}, GameObject* parent = nullptr) {
    GameObject& go = Control(std::move(name), size, anchoredPosition, parent);
    // The Image is what raycasts hit and what the button tints, so it is added before the button.
    go.AddComponent<Image>();
    return go.AddComponent<Button>();
  }

  void Frame() { world.Step(1.0f / 60); }
  // The press arrives in the first frame and the release in the second; after a single frame the
  // button would still be held.
  void Tap(Vec2 px) {
    input->FeedMouseDown(px);
    input->FeedMouseUp(px);
    Frame();
    Frame();
  }
};

// Counts the three touch phases a TouchHandlers delivers.
struct TouchCount {
  int down = 0, hold = 0, up = 0;
  // The listeners keep `this`, so the counter must stay in place and outlive the last touch that
  // `t` delivers.
  void Attach(TouchHandlers& t) {
    t.onDown.AddListener([this] { ++down; });
    t.onHold.AddListener([this] { ++hold; });
    t.onUp.AddListener([this] { ++up; });
  }
};

// Records what the interface draws.
struct RecordingPainter : UiPainter {
  struct QuadCall {
    Vec2 min, max, uvMin, uvMax;
    Color color;
    bool textured;
  };
  struct LabelCall {
    std::string text;
    Vec2 min, max;
    TextStyle style;
    Color color;
  };
  std::vector<QuadCall> quads;
  std::vector<std::vector<Vec2>> polygons;
  std::vector<LabelCall> labels;
  void Quad(Vec2 min, Vec2 max, Color color, const std::shared_ptr<Texture>& texture, Vec2 uvMin, Vec2 uvMax) override {
    quads.push_back({min, max, uvMin, uvMax, color, texture != nullptr});
  }
  // Keeps just the outline. The points are copied because a span does not own them and may be gone
  // after the call.
  void Polygon(std::span<const Vec2> points, std::span<const Vec2>, Color, const std::shared_ptr<Texture>&) override {
    polygons.emplace_back(points.begin(), points.end());
  }
  void Label(std::string_view utf8, Vec2 min, Vec2 max, const TextStyle& style, Color color) override {
    labels.push_back({std::string(utf8), min, max, style, color});
  }
};

}  // namespace ui_test
