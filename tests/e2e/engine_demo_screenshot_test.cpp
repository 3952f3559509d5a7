// A scripted window run of "engine-demo" under Xvfb (Mesa's software GL): the screenshots show
// the demo's parts where the scene puts them. Colours are checked in regions, never byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "cli_process.h"
#include "content/registry.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace cli_test {
namespace {

// SDL's X11 start-up leaves a D-Bus buffer that libdbus never frees; in sanitizer builds the
// window runs' leak check skips that library only.
std::string LeakSuppressions(const TempDir& dir) {
  // Written in the "NAME=value" form that ChildEnvironment takes, so it replaces an inherited
  // LSAN_OPTIONS. The child reads the file by its path, so `dir` must outlive the run.
  return "LSAN_OPTIONS=suppressions=" + dir.Write("lsan.supp", "leak:libdbus-1.so\n").string();
}

// The window's --size and the layout's screen are both built from these two numbers. They must
// agree, or the computed points fall on the wrong pixels.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A decoded screenshot with its origin at the top left. At may be called only after Load has
// returned true: before that there is no texture, and the clamp range would run from 0 to -1.
struct Picture {
  int width = 0, height = 0;
  std::shared_ptr<engine::Texture> texture;

  bool Load(const std::filesystem::path& path) {
    std::string bytes = ReadAll(path);
    texture = engine::Texture::Decode(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), path.filename().string());
    if (!texture) return false;
    width = texture->width();
    height = texture->height();
    return true;
  }
  engine::Color At(engine::Vec2 p) const {
    // Rounds to the nearest pixel and clamps, so a point just outside reads the edge pixel: with a
    // width of 1280, x = 1280.4 rounds to 1280 and becomes 1279.
    int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, width - 1);
    int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, height - 1);
    return engine::ToColor(texture->GetPixel(x, y));
  }
  // How many pixels of the rectangle satisfy `test`.
  template <class F>
  int Count(const engine::UiRect& r, F&& test) const {
    int n = 0;
    // The rectangle is cut to the picture, and one wholly outside counts 0. Both ends are
    // truncated and the far one is exclusive: x = 10.6 with width 5 covers columns 10 to 14.
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x)
        if (test(engine::ToColor(texture->GetPixel(x, y)))) ++n;
    return n;
  }
};

// The weights add up to 1, so white gives 1 and black 0, while pure blue gives only 0.114.
float Brightness(engine::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
std::string Show(engine::Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
// `half` is half the side, not the side: Around(p, 8) is a square of 16 x 16, or 256 pixels,
// against which the tests' minimum counts are to be read.
engine::UiRect Around(engine::Vec2 p, float half) { return {p.x - half, p.y - half, 2 * half, 2 * half}; }

// Where the demo's parts land on a kWidth x kHeight screen, from the scene itself.
struct DemoLayout {
  // The tests look these up with operator[], which adds an empty entry for an unknown key, so
  // their keys must match the ones Build fills in.
  std::map<std::string, engine::Vec2> points;      // 3D parts, screen pixels
  std::map<std::string, engine::UiRect> rects;     // interface parts, screen pixels
  engine::Vec2 sphereLit, sphereShade;             // the sphere's sides towards and away from the light

  // Loads the scene in this process, without a window, and works out where its parts should
  // appear. The ASSERTs here only leave Build, not its caller, so a caller that depends on a full
  // layout has to check for failures itself.
  void Build(int width = kWidth, int height = kHeight) {
    engine::World world;
    // Set before the scene is loaded and stepped, so that the projection and the interface
    // rectangles are those of this screen size.
    world.screen() = {width, height};
    content::RegisterAll(world);
    ASSERT_TRUE(world.scenes().LoadSceneNow("engine-demo"));
    world.Step(1.0f / 60.0f);
    engine::Camera* camera = engine::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    // Drops the depth. The x and y are used as picture coordinates as they are, with no flip of y.
    auto project = [&](engine::Vec3 p) {
      engine::Vec3 s = camera->WorldToScreenPoint(p);
      return engine::Vec2{s.x, s.y};
    };
    auto position = [&](const char* name) {
      // A missing object is recorded as a failure but yields the origin, so the remaining names
      // are still checked.
      engine::GameObject* obj = world.Find(name);
      EXPECT_NE(obj, nullptr) << name;
      return obj ? obj->transform().position() : engine::Vec3{};
    };
    points["box"] = project(position("Red Box"));
    points["cylinder"] = project(position("Blue Cylinder"));
    engine::Vec3 cone = position("Yellow Cone");
    points["cone"] = project(cone + engine::Vec3{0, 0.35f, 0});
    engine::Vec3 decal = position("Decal");
    // Takes the decal's x and z but height 0, since the test looks for its colour on the floor and
    // not at the object's own height.
    points["decal"] = project({decal.x, 0, decal.z});
    points["particles"] = project(position("Particles") + engine::Vec3{0, 1.0f, 0});

    engine::GameObject* line = world.Find("Line");
    ASSERT_NE(line, nullptr);
    // Between the first two points of the line.
    auto* lr = line->GetComponent<engine::LineRenderer>();
    ASSERT_NE(lr, nullptr);
    // The midpoint is taken in the world and then projected. Perspective may shift it from the
    // middle of the drawn segment, but it stays on the line.
    points["line"] = project((lr->WorldPosition(0) + lr->WorldPosition(1)) * 0.5f);

    // The sphere's sides: across its outline, towards and away from the light as seen on screen.
    engine::Vec3 ball = position("Green Sphere");
    // Takes the sphere to be one unit across at scale 1 with no scaled parent: a scale of 1.2
    // gives a radius of 0.6.
    float radius = world.Find("Green Sphere")->transform().localScale().x * 0.5f;
    // The light shines along its forward axis, so the reverse of that points towards the light.
    engine::Vec3 toLight = world.Find("Directional Light")->transform().forward() * -1.0f;
    engine::Vec3 view = (ball - camera->transform().position()).Normalized();
    // Removes the part of the light's direction that runs along the line of sight, leaving the
    // part seen on screen. With view (0, 0, 1) and toLight (0.6, 0, -0.8) the dot product is -0.8,
    // the remainder (0.6, 0, 0), and the result (1, 0, 0). A light exactly along the line of sight
    // would leave no direction.
    engine::Vec3 across = (toLight - view * engine::Dot(toLight, view)).Normalized();
    points["sphere"] = project(ball);
    // At 0.6 of the radius, both samples stay well inside the outline, away from the blended edge
    // pixels.
    sphereLit = project(ball + across * (0.6f * radius));
    sphereShade = project(ball - across * (0.6f * radius));

    // Paths start below the Canvas. If the path is not found, the test fails and gets an empty
    // rectangle, in which Count finds nothing.
    auto rect = [&](const char* path) {
      engine::GameObject* obj = world.Find("Canvas");
      engine::Transform* t = obj ? obj->transform().Find(path) : nullptr;
      EXPECT_NE(t, nullptr) << path;
      auto* r = t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
      return r ? r->screenRect() : engine::UiRect{};
    };
    rects["title"] = rect("Panel/Title");
    rects["chinese"] = rect("Panel/Chinese");
    rects["bar"] = rect("Panel/Fill Bar");
    rects["button"] = rect("Panel/Button");
    rects["slider"] = rect("Panel/Slider");
    rects["handle"] = rect("Panel/Slider/Handle Slide Area/Handle");
    rects["panel"] = rect("Panel");
  }
};

// The channel must exceed 0.25 and 1.8 times the mean of the other two. (0.6, 0.2, 0.3) is red:
// the mean is 0.25 and 0.6 > 0.45. The lower limit keeps out nearly black pixels, whose ratios
// mean little.
bool Dominant(engine::Color c, float engine::Color::*channel) {
  float v = c.*channel;
  float others = (c.r + c.g + c.b - v) / 2;
  return v > 0.25f && v > others * 1.8f;
}

// One scripted run for the whole suite: a picture after a second, and another after a click on
// the demo's button.
struct ScreenshotRun {
  TempDir dir;
  DemoLayout layout;
  ProcessResult run;
  Picture first, second;
  std::string problem;  // why there are no pictures

  void Make() {
    layout.Build();
    // A failed ASSERT in Build has only ended Build, so it is looked up here before a window run
    // is spent on an incomplete layout.
    if (::testing::Test::HasFailure()) {
      problem = "the demo scene could not be laid out";
      return;
    }
    auto script = dir.Write("shots.txt",
                            "wait 1\n"
                            "screenshot " + (dir.path() / "first.png").string() + "\n"
                            "wait 0.5\n"
                            "click Panel/Button\n"
                            "wait 0.1\n"
                            "screenshot " + (dir.path() / "second.png").string() + "\n"
                            "quit\n");
    // The virtual screen is larger than the window, so the window fits whole. "SDL_VIDEODRIVER"
    // without a value removes an inherited setting that could steer SDL away from the X display.
    run = RunProgram("xvfb-run", {"-a", "-s", "-screen 0 1920x1080x24", ArenaBinary(), "--steady", "--scene", "engine-demo",
                                  "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir",
                                  (dir.path() / "data").string(), "--script", script.string()},
                     dir, {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", LeakSuppressions(dir)});
    // This also covers -1, which stands for a child that did not start, was killed or ran too
    // long. The pictures are loaded only after a clean exit.
    if (run.exitCode != 0)
      problem = "the run failed with " + std::to_string(run.exitCode) + ":\n" + run.err;
    else if (!first.Load(dir.path() / "first.png") || !second.Load(dir.path() / "second.png"))
      problem = "the screenshots are missing or unreadable:\n" + run.err;
  }
};

// The window run is slow, so one is shared by all tests of the suite. They must only read from it,
// as their order is not fixed.
class EngineDemoScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Returning here leaves shared_ null, which SetUp turns into a skip.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return;
    shared_ = std::make_unique<ScreenshotRun>();
    shared_->Make();
  }
  static void TearDownTestSuite() { shared_.reset(); }
  void SetUp() override {
    if (!shared_) GTEST_SKIP() << "xvfb-run is not installed";
    // A fatal failure in SetUp keeps the test's body from running, so no test touches pictures
    // that were not loaded.
    ASSERT_TRUE(shared_->problem.empty()) << shared_->problem;
  }

  DemoLayout& layout() { return shared_->layout; }
  const Picture& first() { return shared_->first; }
  const Picture& second() { return shared_->second; }

  static inline std::unique_ptr<ScreenshotRun> shared_;
};

TEST_F(EngineDemoScreenshot, PictureHasTheScreenSize) {
  EXPECT_EQ(first().width, kWidth);
  EXPECT_EQ(first().height, kHeight);
}

TEST_F(EngineDemoScreenshot, PrimitivesShowTheirColoursUnderTheLight) {
  engine::Color box = first().At(layout().points["box"]);
  EXPECT_TRUE(Dominant(box, &engine::Color::r)) << "box " << Show(box);
  engine::Color sphere = first().At(layout().points["sphere"]);
  EXPECT_TRUE(Dominant(sphere, &engine::Color::g)) << "sphere " << Show(sphere);
  engine::Color cylinder = first().At(layout().points["cylinder"]);
  EXPECT_TRUE(Dominant(cylinder, &engine::Color::b)) << "cylinder " << Show(cylinder);
  engine::Color cone = first().At(layout().points["cone"]);
  EXPECT_TRUE(cone.r > 0.35f && cone.g > 0.3f && cone.b < 0.5f * cone.g) << "cone " << Show(cone);

  // Lit: the side towards the light is clearly brighter than the side away from it.
  engine::Color lit = first().At(layout().sphereLit);
  engine::Color shade = first().At(layout().sphereShade);
  EXPECT_TRUE(Dominant(lit, &engine::Color::g) && Dominant(shade, &engine::Color::g)) << Show(lit) << Show(shade);
  // The margin of 0.1 asks for visible shading; a flat, unlit sphere would give equal values.
  EXPECT_GT(Brightness(lit), Brightness(shade) + 0.1f) << Show(lit) << " vs " << Show(shade);
}

TEST_F(EngineDemoScreenshot, LineAndDecalLieOnTheFloor) {
  auto cyan = [](engine::Color c) { return c.g > 0.5f && c.b > 0.5f && c.r < 0.5f * c.g; };
  EXPECT_GT(first().Count(Around(layout().points["line"], 8), cyan), 8);
  auto magenta = [](engine::Color c) { return c.r > 0.45f && c.b > 0.4f && c.g < 0.6f * c.r; };
  // The square holds 12 x 12 = 144 pixels, so well over a third must be magenta.
  EXPECT_GT(first().Count(Around(layout().points["decal"], 6), magenta), 60) << Show(first().At(layout().points["decal"]));
}

TEST_F(EngineDemoScreenshot, ParticlesAreDrawnAndMove) {
  engine::UiRect region = Around(layout().points["particles"], 60);
  EXPECT_FALSE(region.Contains(layout().points["box"]));  // nothing else warm in the region
  auto warm = [](engine::Color c) { return c.r > 0.5f && c.r > c.g + 0.2f; };
  EXPECT_GT(first().Count(region, warm), 20);
  // Between the two pictures the particles moved on, the boxes did not.
  int changed = 0;
  // Unlike Count, this loop does not cut the region to the picture, so the region has to lie
  // wholly inside it.
  for (int y = static_cast<int>(region.y); y < static_cast<int>(region.y + region.height); ++y)
    for (int x = static_cast<int>(region.x); x < static_cast<int>(region.x + region.width); ++x)
      if (!(first().texture->GetPixel(x, y) == second().texture->GetPixel(x, y))) ++changed;
  EXPECT_GT(changed, 50);
  for (const char* still : {"box", "sphere", "decal"}) {
    engine::Vec2 p = layout().points[still];
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    // Exact equality is possible because both pictures come from the same run and renderer.
    EXPECT_TRUE(first().texture->GetPixel(x, y) == second().texture->GetPixel(x, y)) << still;
  }
}

TEST_F(EngineDemoScreenshot, TextsAreDrawnOnThePanel) {
  auto white = [](engine::Color c) { return Brightness(c) > 0.8f; };
  EXPECT_GT(first().Count(layout().rects["title"], white), 150);
  auto gold = [](engine::Color c) { return c.r > 0.7f && c.g > 0.55f && c.b < 0.5f; };
  int goldPixels = first().Count(layout().rects["chinese"], gold);
  EXPECT_GT(goldPixels, 400);  // four large characters
  // Outside the text the panel is dark.
  engine::UiRect panel = layout().rects["panel"];
  // Six pixels in from the panel's lower left corner, as y grows downwards.
  EXPECT_LT(Brightness(first().At({panel.x + 6, panel.y + panel.height - 6})), 0.2f);
}

TEST_F(EngineDemoScreenshot, ImageIsHalfFilledAndTheButtonStepsIt) {
  engine::UiRect bar = layout().rects["bar"];
  auto green = [](engine::Color c) { return Dominant(c, &engine::Color::g); };
  float midY = bar.y + bar.height / 2;
  EXPECT_TRUE(green(first().At({bar.x + bar.width * 0.25f, midY}))) << Show(first().At({bar.x + bar.width * 0.25f, midY}));
  // With the slider at 5 of 10 the fill ends at 0.5, so the samples at 0.45 and 0.55 enclose its
  // edge.
  EXPECT_TRUE(green(first().At({bar.x + bar.width * 0.45f, midY})));
  EXPECT_FALSE(green(first().At({bar.x + bar.width * 0.55f, midY})));
  EXPECT_FALSE(green(first().At({bar.x + bar.width * 0.75f, midY})));
  // One click: the slider goes from 5 to 6 of 10, and the bar follows.
  EXPECT_TRUE(green(second().At({bar.x + bar.width * 0.55f, midY})));
  // At 6 of 10 the edge is at 0.6: the sample at 0.55 has turned green and this one has not. A
  // click counted twice would reach 0.7 and fail here.
  EXPECT_FALSE(green(second().At({bar.x + bar.width * 0.65f, midY})));
}

TEST_F(EngineDemoScreenshot, ButtonAndSliderAreDrawn) {
  engine::UiRect button = layout().rects["button"];
  engine::Color edge = first().At({button.x + 12, button.y + button.height / 2});
  EXPECT_TRUE(edge.r > 0.8f && edge.g > 0.35f && edge.g < 0.75f && edge.b < 0.3f) << "button " << Show(edge);
  engine::UiRect slider = layout().rects["slider"];
  float midY = slider.y + slider.height / 2;
  // The two samples lie on either side of the handle, which stands halfway in the first picture.
  engine::Color filled = first().At({slider.x + slider.width * 0.2f, midY});
  engine::Color empty = first().At({slider.x + slider.width * 0.8f, midY});
  EXPECT_TRUE(Dominant(filled, &engine::Color::b)) << "slider fill " << Show(filled);
  EXPECT_FALSE(Dominant(empty, &engine::Color::b)) << "slider rest " << Show(empty);
  // The handle's rectangle comes from a scene that was never clicked, so it fits the first picture
  // only.
  engine::Color handle = first().At(layout().rects["handle"].center());
  EXPECT_GT(Brightness(handle), 0.85f) << "handle " << Show(handle);
}

// SDL's offscreen driver draws with no X server at all; the layout follows the screen size.
TEST(EngineDemoOffscreen, WindowRunDrawsWithoutAnyDisplayServer) {
  TempDir dir;
  DemoLayout layout;
  // Must be the same size as in --size below.
  layout.Build(640, 360);
  auto shot = dir.path() / "small.png";
  auto overlayShot = dir.path() / "overlay.png";
  // There is no "quit" line: the program has to end by itself after the last command, or the exit
  // code check fails.
  auto script = dir.Write("shot.txt", "wait 0.2\nscreenshot " + shot.string() + "\nkey f3\nwait 0.1\nscreenshot " +
                                          overlayShot.string() + "\n");
  // Both display variables are removed, so the run cannot fall back on a desktop that happens to
  // be there.
  auto run = RunArena({"--scene", "engine-demo", "--size", "640x360", "--data-dir", (dir.path() / "data").string(),
                       "--script", script.string()},
                      dir, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", LeakSuppressions(dir)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Picture picture;
  ASSERT_TRUE(picture.Load(shot)) << run.err;
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 360);
  engine::UiRect button = layout.rects["button"];
  // Half the inset of the 1280 x 720 test, since this screen is half as large each way.
  engine::Color c = picture.At({button.x + 6, button.y + button.height / 2});
  EXPECT_TRUE(c.r > 0.8f && c.g > 0.35f && c.g < 0.75f && c.b < 0.3f) << "button " << Show(c);
  EXPECT_TRUE(Dominant(picture.At(layout.points["sphere"]), &engine::Color::g));

  // "key f3" shows the overlay's light green lines in the lower right corner.
  Picture overlay;
  ASSERT_TRUE(overlay.Load(overlayShot)) << run.err;
  auto overlayText = [](engine::Color c) { return c.g > 0.8f && c.r > 0.4f && c.r < 0.8f && c.b > 0.4f && c.b < 0.8f; };
  engine::UiRect corner{640 - 320, 360 - 140, 320, 140};
  // Finding none before the key is pressed shows that the pixels counted next come from the
  // overlay and not from the scene.
  EXPECT_EQ(picture.Count(corner, overlayText), 0);
  EXPECT_GT(overlay.Count(corner, overlayText), 30);
}

}  // namespace
}  // namespace cli_test
