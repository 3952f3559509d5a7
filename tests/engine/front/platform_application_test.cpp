/*
 * Drives whole applications frame by frame, first without a window and then with a real one. The
 * headless tests open an Application over a World, step it and read the outcome from the world's
 * clock, its screen and the frame counter. The window tests do the same on a small SDL window and
 * skip themselves where none can be opened. Open has to succeed before frames are run, and the
 * World is declared ahead of the Application so that it is destroyed after it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Sits on a camera's object and counts the calls made around that camera's rendering, so a test
// can compare them with the frames run.
struct HookCounter : Behaviour<HookCounter>, ICameraHooks {
  int pre = 0, post = 0;
  void OnPreRender() override { ++pre; }
  void OnPostRender() override { ++post; }
};

ApplicationOptions Headless() {
  ApplicationOptions o;
  o.headless = true;
  o.width = 1024;
  o.height = 768;
  return o;
}

TEST(Application, HeadlessStepsAFixedSixtiethAndRunsCameraHooks) {
  World world;
  Application app(world, Headless());
  std::string error;
  ASSERT_TRUE(app.Open(error)) << error;
  ASSERT_NE(world.GetSystem<RenderSystem>(), nullptr);
  EXPECT_EQ(app.renderer().backend(), nullptr);
  EXPECT_EQ(world.screen().width, 1024);
  EXPECT_EQ(world.screen().height, 768);
  GameObject& cam = world.CreateObject("cam");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();
  auto& hooks = cam.AddComponent<HookCounter>();
  // Sixty steps of 1/60 s make one second of game time, and one second holds 1 / 0.02 = 50 fixed
  // steps. The hooks still run once per frame although there is no backend.
  for (int i = 0; i < 60; ++i) app.Frame();
  EXPECT_EQ(app.frames(), 60);
  EXPECT_NEAR(world.time(), 1.0, 1e-4);
  EXPECT_EQ(world.fixedStepCount(), 50);  // 0.02 s steps
  EXPECT_EQ(hooks.pre, 60);
  EXPECT_EQ(hooks.post, 60);
}

TEST(Application, RunStopsOnQuitOrWhenTheCallerSaysSo) {
  World world;
  Application app(world, Headless());
  std::string error;
  ASSERT_TRUE(app.Open(error));
  int before = 0;
  app.SetBeforeFrame([&] {
    // Quit comes from the callback ahead of the fifth frame, and the count below is still 5: that
    // frame is finished and counted before Run returns.
    if (++before == 5) world.Quit();
  });
  app.Run();
  EXPECT_EQ(app.frames(), 5);

  World other;
  Application second(other, Headless());
  ASSERT_TRUE(second.Open(error));
  // The condition holds at 0, 1 and 2 frames and fails at 3, so Run ends without a Quit.
  second.Run([&] { return second.frames() < 3; });
  EXPECT_EQ(second.frames(), 3);
}

TEST(Application, KeepsAnExistingRenderSystemAndTakesNoPicturesHeadless) {
  World world;
  // Added before Open, which has to adopt this system; the address comparison below would catch a
  // second one.
  auto& mine = world.AddSystem<RenderSystem>();
  Application app(world, Headless());
  std::string error;
  ASSERT_TRUE(app.Open(error));
  EXPECT_EQ(&app.renderer(), &mine);
  // The capture must exist before Screenshot is called, or the refusal would be logged unseen.
  LogCapture log;
  EXPECT_FALSE(app.Screenshot("never.png"));
  EXPECT_TRUE(log.Contains("window runs"));
  std::ifstream in("never.png");
  EXPECT_FALSE(in.good());
}

class WindowApp : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Install(world_);
    ApplicationOptions o;
    o.width = 320;
    o.height = 240;
    o.vsync = false;
    app_ = std::make_unique<Application>(world_, o);
    std::string error;
    // A skip in SetUp keeps the test body from running, while TearDown still runs.
    if (!app_->Open(error)) GTEST_SKIP() << "no window here: " << error;
  }
  void TearDown() override {
    app_.reset();
  }
  World world_;
  std::unique_ptr<Application> app_;
};

TEST_F(WindowApp, ScreenFollowsTheWindowAndScreenshotsArePngs) {
  EXPECT_EQ(world_.screen().width, app_->window()->width());
  EXPECT_EQ(world_.screen().height, app_->window()->height());
  GameObject& cam = world_.CreateObject("cam");
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<Camera>();
  camera.SetBackgroundColor({0, 1, 0, 1});
  app_->Frame();
  std::string path = std::string(ARENA_BINARY_DIR) + "/platform_app_test.png";
  ASSERT_TRUE(app_->Screenshot(path));
  std::ifstream in(path, std::ios::binary);
  // The default-made second iterator stands for the end of the stream, so the whole file is read.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto picture = Texture::Decode(bytes);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), world_.screen().width);
  // Nothing but the camera's green background is in view. The bounds leave a little room instead
  // of asking for exactly 255 and 0.
  Rgba8 p = picture->GetPixel(picture->width() / 2, picture->height() / 2);
  EXPECT_GT(p.g, 240);
  EXPECT_LT(p.r, 10);
  std::remove(path.c_str());
}

TEST_F(WindowApp, ResizingTheWindowResizesTheScreen) {
  SDL_SetWindowSize(app_->window()->native(), 400, 300);
  app_->Frame();
  // The screen is compared with the size the window reports, not with 400 by 300, because a window
  // manager may grant another size. The last check proves that the width did change.
  EXPECT_EQ(world_.screen().width, app_->window()->width());
  EXPECT_EQ(world_.screen().height, app_->window()->height());
  EXPECT_NE(world_.screen().width, 320);
}

TEST_F(WindowApp, EventsReachInputAndF3TogglesTheOverlay) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  // Events made by hand need the id of the window they are meant for, as SDL fills it in for real
  // ones.
  e.button.windowID = SDL_GetWindowID(app_->window()->native());
  e.button.x = 100;
  e.button.y = 50;
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.state = SDL_PRESSED;
  k.key.keysym.sym = SDLK_F3;
  k.key.keysym.scancode = SDL_SCANCODE_F3;
  SDL_PushEvent(&k);
  // One frame takes both queued events. The "down" queries are made before another frame runs,
  // because they tell of presses that are new in this frame.
  app_->Frame();
  Input* input = Input::Of(world_);
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->GetMouseButtonDown(0));
  EXPECT_TRUE(app_->overlay().visible());
  EXPECT_TRUE(input->GetKeyDown("f3"));
  app_->Frame();
  EXPECT_GT(app_->renderer().stats().drawCalls2D, 0);  // the overlay draws
}

// A window run steps the real frame time (up to its cap); a steady one steps a sixtieth however
// long its frames take, so what it shows at a given game time does not depend on the machine.
TEST(WindowFrames, SteadyFramesStepASixtiethWhateverTheFrameTook) {
  for (bool steady : {false, true}) {
    World world;
    Input::Install(world);
    ApplicationOptions o;
    o.width = 160;
    o.height = 120;
    o.vsync = false;
    o.steadyFrames = steady;
    Application app(world, o);
    std::string error;
    if (!app.Open(error)) GTEST_SKIP() << "no window here: " << error;
    for (int i = 0; i < 10; ++i) {
      app.Frame();
      // Nine of the ten sleeps lie between two frames, so a real-time run gains at least 9 * 0.03
      // = 0.27 s, above the 0.25 asked for. The steady run gets 10 / 60, about 0.167 s, despite
      // the same sleeps.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (steady) EXPECT_NEAR(world.time(), 10.0 / 60.0, 1e-4);
    else EXPECT_GT(world.time(), 0.25) << "nine frames of at least 30 ms after the first";
  }
}

}  // namespace
