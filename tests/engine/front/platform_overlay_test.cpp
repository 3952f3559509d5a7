/*
 * Feeds the debug overlay known measurements and checks the text and shapes it makes from them.
 * Frame times and physics steps are recorded first, then Text or Paint turns them, the world and
 * the render statistics into output. Painting goes into a Painter2D whose batches and vertices are
 * inspected directly, so no window is needed.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/debug_overlay.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

TEST(DebugOverlay, ShowsRatesDrawCallsAndLiveObjects) {
  World world;
  world.CreateObject("a");
  world.CreateObject("b");
  DebugOverlay overlay;
  // With one 20 ms frame recorded, the rate is 1000 / 20 = 50 frames per second.
  overlay.RecordFrame(20.0);
  overlay.RecordPhysicsStep(1.5);
  RenderStats stats;
  stats.drawCalls = 12;
  stats.drawCalls3D = 9;
  stats.drawCalls2D = 3;
  std::string text = overlay.Text(world, stats);
  EXPECT_NE(text.find("fps 50.0"), std::string::npos) << text;
  EXPECT_NE(text.find("frame 20.00 ms"), std::string::npos) << text;
  EXPECT_NE(text.find("physics 1.500 ms/step"), std::string::npos) << text;
  EXPECT_NE(text.find("draw calls 12 (3D 9, 2D 3)"), std::string::npos) << text;
  EXPECT_NE(text.find("objects 2"), std::string::npos) << text;
}

TEST(DebugOverlay, AveragesFollowNewFramesAndAPhysicsSourceWins) {
  DebugOverlay overlay;
  overlay.RecordFrame(10.0);
  // A plain mean over all 101 frames would be about 29.8 ms and fail; older frames have to fade or
  // drop out.
  for (int i = 0; i < 100; ++i) overlay.RecordFrame(30.0);
  EXPECT_NEAR(overlay.frameMs(), 30.0, 0.01);
  overlay.RecordPhysicsStep(2.0);
  // Once a source is set, its 0.25 replaces the recorded 2.0 and is not averaged with it.
  overlay.SetPhysicsStepSource([] { return 0.25; });
  EXPECT_DOUBLE_EQ(overlay.physicsStepMs(), 0.25);
}

TEST(DebugOverlay, PaintsOnlyWhenToggledOn) {
  World world;
  DebugOverlay overlay;
  Painter2D painter;
  // An overlay starts hidden, so this first Paint must add nothing.
  overlay.Paint(world, {}, painter);
  EXPECT_TRUE(painter.batches().empty());
  overlay.Toggle();
  overlay.Paint(world, {}, painter);
  EXPECT_FALSE(painter.batches().empty());
  overlay.Toggle();
  EXPECT_FALSE(overlay.visible());
}

// Games keep their counters and menus along the top: the overlay stays in the lower right.
TEST(DebugOverlay, StandsInTheLowerRightCorner) {
  World world;
  world.screen() = {1280, 720};
  DebugOverlay overlay;
  overlay.Toggle();
  Painter2D painter;
  overlay.Paint(world, {}, painter);
  ASSERT_FALSE(painter.vertices().empty());
  // Checking each vertex, text included, means that no part may cross the middle lines at x 640
  // and y 360 or leave the screen.
  for (const auto& v : painter.vertices()) {
    EXPECT_GT(v.position.x, 1280 / 2);
    EXPECT_GT(v.position.y, 720 / 2);
    EXPECT_LE(v.position.x, 1280);
    EXPECT_LE(v.position.y, 720);
  }
}

}  // namespace
