// Canvas scaling, anchors, anchored and local positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {

// Checks where controls land on the screen and which of them a pointer hits, with a fresh UiWorld
// built from a screen size, a reference size and a match weight. Anchored positions, sizes and
// offsets are in canvas units with y pointing up, while screenRect() gives pixels with y counted
// down from the top, so expected values are unit distances times scaleFactor(). The tests set a
// value and read the result straight back without running a frame, so layout must be current at
// each query. Raycasts and a recording painter then check the same placement through what is hit,
// clipped or drawn.
void ExpectRect(const UiRect& r, float x, float y, float w, float h, float tol = 0.01f) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.width, w, tol);
  EXPECT_NEAR(r.height, h, tol);
}

// A match of 0 takes the scale from the width ratio alone, 1 from the height ratio alone; values
// between blend the two.
struct ScaleCase {
  int width, height;
  float match;
  float scale;
};

}  // namespace

TEST(UiCanvasScaler, ScaleFollowsWidthHeightOrTheirGeometricBlend) {
  // Reference 1280 x 720.
  const ScaleCase cases[] = {
      {1920, 1080, 0.0f, 1.5f},
      {1920, 1080, 1.0f, 1.5f},
      {1920, 1080, 0.416f, 1.5f},
      {1024, 768, 0.0f, 0.8f},
      {1024, 768, 1.0f, 768.0f / 720.0f},
      // 2 ^ lerp(log2 0.8, log2 1.0667, 0.416)
      {1024, 768, 0.416f, std::exp2(std::log2(0.8f) * 0.584f + std::log2(768.0f / 720.0f) * 0.416f)},
      {1024, 768, 0.5f, std::sqrt(0.8f * 768.0f / 720.0f)},
  };
  // 1920 x 1080 is 1.5 times the reference both ways, so the weight cannot matter there; 1024 x
  // 768 gives 0.8 by width and 1.0667 by height, so there it does.
  for (const auto& c : cases) {
    UiWorld ui(c.width, c.height, {1280, 720}, c.match);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-4f);
    // The canvas measures itself in units, not pixels: 1024 x 768 at scale 0.8 is 1280 x 960
    // units.
    EXPECT_NEAR(ui.canvas->size().x, c.width / c.scale, 1e-2f);
    EXPECT_NEAR(ui.canvas->size().y, c.height / c.scale, 1e-2f);
    UiRect root = ui.canvasObj->GetComponent<RectTransform>()->rect();  // the canvas's own rectangle
    EXPECT_NEAR(root.width, c.width / c.scale, 1e-2f);
    // The rectangle is relative to the centred pivot, so it starts half a width to the left: -640
    // for a canvas 1280 units wide.
    EXPECT_NEAR(root.x, -0.5f * c.width / c.scale, 1e-2f);
  }
}

TEST(UiCanvasScaler, ConstantPixelSizeAndDegenerateScreens) {
  UiWorld ui(800, 600);
  ui.scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  ui.scaler->scaleFactor = 2;
  // In this mode the scaler's own factor is used as it is; the 800 x 600 screen plays no part.
  EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 2);
  ui.scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  ui.world.screen() = {0, 0};  // minimised window: no division by zero
  EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 1);
}

TEST(UiAnchors, CornerAnchoredControlsStayInTheirCornersAtEveryScreenAndWeight) {
  struct Case {
    int w, h;
    float match;
  };
  const Case cases[] = {{1920, 1080, 0}, {1920, 1080, 0.416f}, {1024, 768, 0}, {1024, 768, 1}, {1024, 768, 0.416f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    UiWorld ui(c.w, c.h, {1280, 720}, c.match);
    float s = ui.canvas->scaleFactor();
    // Top-left counter 200 x 80, pivot at its top-left corner, 20 units in from both edges.
    auto& counter = *ui.Control("coins", {200, 80}).GetComponent<RectTransform>();
    counter.SetAnchors({0, 1}, {0, 1});
    counter.SetPivot({0, 1});
    // Negative y moves down from the top edge, which becomes a positive distance in the screen
    // rectangle.
    counter.SetAnchoredPosition({20, -20});
    ExpectRect(counter.screenRect(), 20 * s, 20 * s, 200 * s, 80 * s);
    // Bottom-right button, pivot centre.
    auto& fire = *ui.Control("fire", {100, 100}).GetComponent<RectTransform>();
    fire.SetAnchors({1, 0}, {1, 0});
    fire.SetAnchoredPosition({-80, 80});
    // The pivot is 80 units in from the edges and the button reaches 50 further, so its left and
    // top sides lie 130 units from the right and bottom of the screen.
    ExpectRect(fire.screenRect(), c.w - 130 * s, c.h - 130 * s, 100 * s, 100 * s);
    // Full-screen stretch with a 10-unit margin.
    auto& panel = *ui.Control("panel", {}).GetComponent<RectTransform>();
    panel.SetAnchors({0, 0}, {1, 1});
    // With the anchors on opposite corners the size comes from the canvas: the offsets push the
    // lower-left corner in by 10 and pull the upper-right one back by 10, which takes 20 units off
    // each dimension.
    panel.SetOffsets({10, 10}, {-10, -10});
    ExpectRect(panel.screenRect(), 10 * s, 10 * s, c.w - 20 * s, c.h - 20 * s, 0.05f);
  }
}

TEST(UiAnchors, ChangingTheMatchWeightLaterKeepsAnchoredPositions) {
  UiWorld ui(1920, 1080, {1024, 768}, 1);
  auto& counter = *ui.Control("coins", {200, 80}).GetComponent<RectTransform>();
  counter.SetAnchors({1, 1}, {1, 1});
  counter.SetPivot({1, 1});
  counter.SetAnchoredPosition({-30, -30});
  Vec3 before = counter.transform().localPosition();
  // The scale goes from 1080 / 768 = 1.406 to about 1.664, so the canvas narrows from about 1365
  // to 1154 units and the pivot's local x falls from about 653 to 547, still 30 units from the
  // right edge.
  ui.scaler->matchWidthOrHeight = 0.416f;  // what the arena does on a wide screen
  float s = ui.canvas->scaleFactor();
  UiRect r = counter.screenRect();
  EXPECT_NEAR(r.x + r.width, 1920 - 30 * s, 0.05f);
  EXPECT_NEAR(r.y, 30 * s, 0.05f);
  EXPECT_NE(counter.transform().localPosition().x, before.x);  // the local position followed
  EXPECT_NEAR(counter.anchoredPosition().x, -30, 1e-3f);
  // And a resized window.
  ui.world.screen() = {1024, 768};
  // The scale has to be read again after the resize: the screen now equals the reference, so it is
  // 1 and the right edge lands at 994.
  s = ui.canvas->scaleFactor();
  r = counter.screenRect();
  EXPECT_NEAR(r.x + r.width, 1024 - 30 * s, 0.05f);
}

TEST(UiRectTransform, LocalPositionMovesTheControlOffScreenAndBack) {
  UiWorld ui(1920, 1080, {1920, 1080});
  GameObject& panel = ui.Control("panel", {400, 300});
  auto& rt = *panel.GetComponent<RectTransform>();
  Image& img = panel.AddComponent<Image>();
  (void)img;
  ExpectRect(rt.screenRect(), 760, 390, 400, 300);

  // The centre moves from x 960 to -1040, which puts the right edge at -840.
  panel.transform().SetLocalPosition({-2000, 0, 0});
  UiRect off = rt.screenRect();
  EXPECT_LT(off.x + off.width, 0);  // entirely left of the screen
  EXPECT_EQ(ui.events->Raycast(ui.world, {960, 540}), nullptr);
  RecordingPainter painter;
  PaintUi(ui.world, painter);
  // A control wholly outside the screen is skipped by the painter, not emitted with coordinates
  // beyond the edge.
  EXPECT_TRUE(painter.quads.empty());

  panel.transform().SetLocalPosition({0, 0, 0});
  ExpectRect(rt.screenRect(), 760, 390, 400, 300);
  EXPECT_EQ(ui.events->Raycast(ui.world, {960, 540}), &panel);
  EXPECT_EQ(panel.transform().localPosition(), Vec3(0, 0, 0));  // layout does not rewrite it
}

TEST(UiRectTransform, AnchoredPositionIsTheLocalPositionSeenFromTheAnchors) {
  UiWorld ui(1000, 500, {1000, 500});
  auto& rt = *ui.Control("corner", {100, 50}).GetComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});  // lower-left corner of a 1000 x 500 canvas
  rt.SetAnchoredPosition({50, 25});
  // The canvas pivot is its centre: (-500, -250) + (50, 25).
  EXPECT_NEAR(rt.transform().localPosition().x, -450, 1e-3f);
  EXPECT_NEAR(rt.transform().localPosition().y, -225, 1e-3f);
  // The centre is 25 units above the bottom and the control is 50 high, so its top is at 500 - 50
  // = 450 counted from above.
  ExpectRect(rt.screenRect(), 0, 450, 100, 50);
  // Code moves the local position: the anchored position follows.
  rt.transform().SetLocalPosition({-400, -200, 7});
  // The same sum run backwards: -400 + 500 = 100 and -200 + 250 = 50. The z of 7 has no anchored
  // counterpart and must survive.
  EXPECT_NEAR(rt.anchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(rt.anchoredPosition().y, 50, 1e-3f);
  EXPECT_FLOAT_EQ(rt.transform().localPosition().z, 7);
  // Pivot changes keep the anchored position: the pivot point stays, the rectangle shifts.
  rt.SetPivot({0, 0});
  EXPECT_NEAR(rt.anchoredPosition().x, 100, 1e-3f);
  // The point 100 across and 50 up is now the lower-left corner, so the top is at 500 - 50 - 50 =
  // 400; with the centred pivot the rectangle began at (50, 425).
  ExpectRect(rt.screenRect(), 100, 400, 100, 50);
}

TEST(UiRectTransform, ChildrenScaleAndNestedAnchorsAndObjectsWithoutRect) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& panel = ui.Control("panel", {400, 200});
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  GameObject& child = ui.Control("child", {}, {}, &panel);
  auto& crt = *child.GetComponent<RectTransform>();
  crt.SetAnchors({0, 0}, {1, 0.5f});  // lower half of the panel
  // Zero offsets make the child fill its anchor area, 400 x 100 in panel units, which the panel's
  // scale of 0.5 halves on screen.
  crt.SetOffsets({0, 0}, {0, 0});
  // Panel: 200 x 100 px centred at (400, 300); child: its lower half.
  ExpectRect(crt.screenRect(), 300, 300, 200, 50);
  // A plain object (no RectTransform) takes its parent's rectangle, moved by its local position.
  GameObject& plain = ui.world.CreateObject("plain", &panel.transform());
  // The move is in the panel's units, so 100 becomes 50 pixels and the left side goes from 300 to
  // 350.
  plain.transform().SetLocalPosition({100, 0, 0});
  UiPlacement p;
  ASSERT_TRUE(RectTransform::Locate(plain.transform(), p));
  ExpectRect(p.screenRect(), 350, 250, 200, 100);
  // Under no canvas: nothing to place.
  GameObject& loose = ui.world.CreateObject("loose");
  auto& lrt = loose.AddComponent<RectTransform>();
  EXPECT_FALSE(RectTransform::Locate(loose.transform(), p));
  EXPECT_EQ(lrt.canvas(), nullptr);
  EXPECT_TRUE(lrt.screenRect().empty());
}

TEST(UiRectTransform, AnchoredPositionSetBeforeParentingWinsUnlessMovedSince) {
  UiWorld ui(1000, 500, {1000, 500});
  GameObject& a = ui.world.CreateObject("a");
  auto& art = a.AddComponent<RectTransform>();
  art.SetAnchors({1, 1}, {1, 1});
  art.SetAnchoredPosition({-50, -50});
  // The offset from the top-right anchor can only be resolved now that there is a canvas to
  // measure: 1000 - 50 = 950 across and 50 down.
  a.transform().SetParent(&ui.canvasObj->transform(), false);
  EXPECT_NEAR(art.screenCenter().x, 950, 1e-3f);
  EXPECT_NEAR(art.screenCenter().y, 50, 1e-3f);

  GameObject& b = ui.world.CreateObject("b");
  auto& brt = b.AddComponent<RectTransform>();
  brt.SetAnchors({1, 1}, {1, 1});
  brt.SetAnchoredPosition({-50, -50});
  b.transform().SetLocalPosition({0, 0, 0});  // the later move by code wins
  b.transform().SetParent(&ui.canvasObj->transform(), false);
  // Had the earlier anchored position won, this would be 950; local zero is the canvas centre.
  EXPECT_NEAR(brt.screenCenter().x, 500, 1e-3f);
}

TEST(UiRaycast, TopmostIsTheLastDrawnAndCanvasOrderComesFirst) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& back = ui.Control("back", {400, 400});
  back.AddComponent<Image>();
  GameObject& front = ui.Control("front", {100, 100});
  front.AddComponent<Image>();
  GameObject& label = ui.Control("label", {100, 100}, {}, &front);
  Text& text = label.AddComponent<Text>();
  // All three cover this point; a child is drawn after its parent, so the label is on top.
  EXPECT_EQ(ui.events->Raycast(ui.world, {400, 300}), &label);
  // A graphic that is no raycast target lets the hit through to whatever lies beneath it.
  text.raycastTarget = false;
  EXPECT_EQ(ui.events->Raycast(ui.world, {400, 300}), &front);
  front.SetActive(false);
  EXPECT_EQ(ui.events->Raycast(ui.world, {400, 300}), &back);
  EXPECT_EQ(ui.events->Raycast(ui.world, {10, 10}), nullptr);

  // A second canvas with a higher sorting order is on top although created... second.
  GameObject& overlayObj = ui.world.CreateObject("Overlay");
  Canvas& overlay = overlayObj.AddComponent<Canvas>();
  GameObject& popup = ui.Control("popup", {50, 50}, {}, &overlayObj);
  popup.AddComponent<Image>();
  EXPECT_EQ(ui.events->Raycast(ui.world, {400, 300}), &popup);
  overlay.sortingOrder = -1;
  ui.canvas->sortingOrder = 0;
  // The sorting order outranks the order of creation: at -1 the overlay falls behind the canvas at
  // 0, though it was made later.
  EXPECT_EQ(ui.events->Raycast(ui.world, {400, 300}), &back);
  std::vector<GameObject*> all;
  ui.events->RaycastAll(ui.world, {400, 300}, all);
  // Hits are listed topmost first. The inactive front and its label are left out.
  EXPECT_EQ(all, (std::vector<GameObject*>{&back, &popup}));
}

TEST(UiRaycast, RectMaskClipsHitsAndDrawing) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& view = ui.Control("view", {200, 200});
  view.AddComponent<RectMask2D>();
  GameObject& item = ui.Control("item", {100, 100}, {150, 0}, &view);  // half outside on the right
  item.AddComponent<Image>();
  // The item spans x 500..600 px; the view ends at 500.
  EXPECT_EQ(ui.events->Raycast(ui.world, {550, 300}), nullptr);
}

TEST(UiRaycast, MaskedItemIsDrawnOnlyInsideTheMask) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& view = ui.Control("view", {200, 200});
  view.AddComponent<RectMask2D>();
  GameObject& item = ui.Control("item", {200, 100}, {100, 0}, &view);  // x 400..600 px, mask ends at 500
  item.AddComponent<Image>();
  RecordingPainter painter;
  PaintUi(ui.world, painter);
  // The view has a mask but no graphic, so the item's quad is the only one.
  ASSERT_EQ(painter.quads.size(), 1u);
  EXPECT_NEAR(painter.quads[0].min.x, 400, 1e-3f);
  EXPECT_NEAR(painter.quads[0].max.x, 500, 1e-3f);
  EXPECT_NEAR(painter.quads[0].uvMax.x, 0.5f, 1e-4f);  // the texture is cut with it
}

TEST(UiRectTransform, ValuesThatAreNotNumbersAreRefusedAndTheOldOnesKept) {
  UiWorld ui(800, 600, {800, 600});
  auto& rt = *ui.Control("c", {100, 50}, {10, 20}).GetComponent<RectTransform>();
  LogCapture log;
  // A refused call changes nothing at all: the valid y of 0 is dropped together with the bad x,
  // and y stays 20.
  rt.SetAnchoredPosition({std::nanf(""), 0});
  rt.SetSizeDelta({1, std::numeric_limits<float>::infinity()});
  rt.SetAnchors({0, 0}, {std::nanf(""), 1});
  EXPECT_EQ(rt.anchoredPosition(), Vec2(10, 20));
  EXPECT_EQ(rt.sizeDelta(), Vec2(100, 50));
  EXPECT_EQ(rt.anchorMax(), Vec2(0.5f, 0.5f));
  // One line for each refused call; infinity is reported in the same words.
  EXPECT_EQ(log.Count("not a number"), 3u);
}
