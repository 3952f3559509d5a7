// Drawing through OpenGL ES for real: runs where a GL ES 3.0 context can be made (a display,
// Xvfb, or SDL_VIDEODRIVER=offscreen with Mesa) and skips elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_backend.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"

using namespace engine;

namespace {

class GlScene : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = Window::Open("render test", 320, 240, error);
    if (!window_) GTEST_SKIP() << "no GL ES context here: " << error;
    auto backend = GlesBackend::Create(error);
    ASSERT_NE(backend, nullptr) << error;
    world_ = std::make_unique<World>();
    world_->screen() = {window_->width(), window_->height()};
    render_ = &world_->AddSystem<RenderSystem>(std::move(backend));
    GameObject& cam = world_->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera_ = &cam.AddComponent<Camera>();
    camera_->SetBackgroundColor({0, 0, 1, 1});
    cam.transform().SetPosition({0, 0, -5});
  }
  void TearDown() override {
    world_.reset();  // GL objects before the context
    window_.reset();
  }
  Rgba8 Pixel(int x, int y) {
    render_->backend()->ReadPixels(width(), height(), pixels_);
    return pixels_[static_cast<size_t>(y * width() + x)];
  }
  void Frame() { world_->Step(1.0f / 60.0f); }
  int width() const { return world_->screen().width; }
  int height() const { return world_->screen().height; }

  std::unique_ptr<Window> window_;
  std::unique_ptr<World> world_;
  RenderSystem* render_ = nullptr;
  Camera* camera_ = nullptr;
  std::vector<Rgba8> pixels_;
};

TEST_F(GlScene, LitBoxInFrontOfTheBackground) {
  GameObject& light = world_->CreateObject("light");
  light.AddComponent<Light>().SetAmbientColor({0.2f, 0.2f, 0.2f, 1});
  light.transform().SetEulerAngles({0, 0, 0});  // shining along +z, onto the box's camera side
  CreatePrimitive(*world_, PrimitiveType::Box, "box", {1, 0, 0, 1});
  Frame();
  Rgba8 centre = Pixel(width() / 2, height() / 2);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  Rgba8 corner = Pixel(2, 2);
  EXPECT_LT(corner.r, 10);
  EXPECT_GT(corner.b, 240);
}

TEST_F(GlScene, BackFacesAreCulledSoTheInsideOfABoxIsNotDrawn) {
  GameObject& box = CreatePrimitive(*world_, PrimitiveType::Box, "box", {1, 0, 0, 1});
  box.transform().SetLocalScale({20, 20, 20});  // the camera is inside it
  Frame();
  EXPECT_GT(Pixel(width() / 2, height() / 2).b, 240);
}

TEST_F(GlScene, TopOfTheScreenIsUpInTheWorld) {
  GameObject& ball = CreatePrimitive(*world_, PrimitiveType::Sphere, "ball", {0, 1, 0, 1});
  ball.transform().SetPosition({0, 1.2f, 0});
  Frame();
  EXPECT_GT(Pixel(width() / 2, height() / 4).g, 200);
  EXPECT_GT(Pixel(width() / 2, height() * 3 / 4).b, 240);
  Vec3 screen = camera_->WorldToScreenPoint({0, 1.2f, 0});
  EXPECT_GT(Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y)).g, 200);
}

TEST_F(GlScene, DecalTintsTheFloorUnderTheProjectorOnly) {
  camera_->transform().SetPosition({0, 6, 0});
  camera_->transform().SetEulerAngles({90, 0, 0});
  CreatePrimitive(*world_, PrimitiveType::Plane, "floor", {1, 1, 1, 1});
  GameObject& p = world_->CreateObject("decal");
  p.transform().SetPosition({0, 1, 0});
  p.transform().SetEulerAngles({90, 0, 0});
  auto& proj = p.AddComponent<Projector>();
  proj.SetOrthographicSize(1);
  proj.SetFarClipPlane(3);
  proj.SetMaterial(Material::Create("Projector/Decal", {1, 0, 0, 1}));
  Frame();
  Rgba8 centre = Pixel(width() / 2, height() / 2);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 60);
  Rgba8 side = Pixel(width() / 2 + width() / 3, height() / 2);
  EXPECT_GT(side.g, 200);  // plain white floor
}

TEST_F(GlScene, PainterDrawsOverTheSceneAndScreenshotsRoundTrip) {
  render_->AddPainter([](World&, Painter2D& p) { p.Rect({0, 0}, {40, 30}, {1, 1, 0, 1}); });
  LineRenderer& line = world_->CreateObject("line").AddComponent<LineRenderer>();
  line.SetPositions(std::vector<Vec3>{{-3, -1, 0}, {3, -1, 0}});
  line.SetWidth(0.3f);
  line.SetColor({0, 1, 0, 1});
  Frame();
  Rgba8 rect = Pixel(10, 10);
  EXPECT_GT(rect.r, 240);
  EXPECT_GT(rect.g, 240);
  EXPECT_LT(rect.b, 20);
  Vec3 onLine = camera_->WorldToScreenPoint({1, -1, 0});
  EXPECT_GT(Pixel(static_cast<int>(onLine.x), static_cast<int>(onLine.y)).g, 200);

  std::string path = std::string(ARENA_BINARY_DIR) + "/render_gl_test.png";
  ASSERT_TRUE(WritePng(path, width(), height(), pixels_));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto back = Texture::Decode(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), width());
  EXPECT_EQ(back->GetPixel(10, 10), rect);
  std::remove(path.c_str());
}

// A ribbon faces the camera whichever way its points run, so a one-sided material draws it too.
TEST_F(GlScene, LinesWithAOneSidedMaterialShowFromEitherDirection) {
  auto material = Material::Create("Unlit/Color", {0, 1, 0, 1});
  LineRenderer& right = world_->CreateObject("right").AddComponent<LineRenderer>();
  right.SetSharedMaterial(material);
  right.SetPositions(std::vector<Vec3>{{-3, 1, 0}, {3, 1, 0}});
  right.SetWidth(0.3f);
  LineRenderer& left = world_->CreateObject("left").AddComponent<LineRenderer>();
  left.SetSharedMaterial(material);
  left.SetPositions(std::vector<Vec3>{{3, -1, 0}, {-3, -1, 0}});
  left.SetWidth(0.3f);
  Frame();
  for (float y : {1.0f, -1.0f}) {
    Vec3 on = camera_->WorldToScreenPoint({0.5f, y, 0});
    EXPECT_GT(Pixel(static_cast<int>(on.x), static_cast<int>(on.y)).g, 200) << "line at y " << y;
  }
}

}  // namespace

namespace {

// The materialising shader shows a surface only below its rising front, with a glowing band along
// the front; above it the background shows through.
TEST_F(GlScene, MaterialisingBoxIsCutAtItsRisingFrontWithAGlowingEdge) {
  GameObject& box = CreatePrimitive(*world_, PrimitiveType::Box, "growing", {1, 0, 0, 1});
  box.transform().SetLocalScale({2, 2, 0.2f});
  auto& m = box.GetComponent<MeshRenderer>()->material();
  ASSERT_TRUE(m->SetShader("QFX/SF_VFX/Materialization"));
  m->SetVector("_Center", {0, -1, 0, 0});  // the foot of the box
  // The front rises 0.6 units a second from 0.2 below the centre: at 2 s it is 1 unit above it,
  // the middle of the box.
  world_->RunFor(2.0f);
  int mid = height() / 2, px = width() / 2;
  Rgba8 low = Pixel(px, mid + 25), high = Pixel(px, mid - 25);
  EXPECT_GT(low.r, 200) << "the lower half has built up";
  EXPECT_LT(low.b, 60);
  EXPECT_GT(high.b, 240) << "the upper half is not there yet";
  EXPECT_LT(high.r, 10);
  int glowing = 0;
  for (int y = mid - 12; y <= mid + 12; ++y)
    for (int x = px - 30; x <= px + 30; ++x) {
      Rgba8 c = pixels_[static_cast<size_t>(y * width() + x)];  // read above
      glowing += c.g > 150 && c.b > 150 && c.r < 220 && c.r > 60;
    }
  EXPECT_GT(glowing, 60) << "a glowing band along the front";
}

}  // namespace

namespace {

// Two decals drawn in one call: each copy of the floor takes its own decal's place and colour.
TEST_F(GlScene, DecalsSharingADrawCallEachTintTheirOwnSpot) {
  camera_->transform().SetPosition({0, 6, 0});
  camera_->transform().SetEulerAngles({90, 0, 0});
  CreatePrimitive(*world_, PrimitiveType::Plane, "floor", {1, 1, 1, 1});
  auto addDecal = [&](float x, Color c) {
    GameObject& p = world_->CreateObject("decal");
    p.transform().SetPosition({x, 1, 0});
    p.transform().SetEulerAngles({90, 0, 0});
    auto& proj = p.AddComponent<Projector>();
    proj.SetOrthographicSize(0.6f);
    proj.SetFarClipPlane(3);
    proj.SetMaterial(Material::Create("Projector/Decal", c));
  };
  addDecal(-1.5f, {1, 0, 0, 1});
  addDecal(1.5f, {0, 1, 0, 1});
  Frame();
  int decalCalls = 0;
  for (const DrawBatch& b : render_->lastDrawList().batches) decalCalls += b.kind == DrawKind::Decal;
  EXPECT_EQ(decalCalls, 1);
  Vec3 left = camera_->WorldToScreenPoint({-1.5f, 0, 0}), right = camera_->WorldToScreenPoint({1.5f, 0, 0});
  Rgba8 l = Pixel(static_cast<int>(left.x), static_cast<int>(left.y));
  Rgba8 r = Pixel(static_cast<int>(right.x), static_cast<int>(right.y));
  EXPECT_GT(l.r, 200);
  EXPECT_LT(l.g, 60);
  EXPECT_GT(r.g, 200);
  EXPECT_LT(r.r, 60);
  Rgba8 between = Pixel(width() / 2, height() / 2);
  EXPECT_GT(between.r, 200) << "plain white floor between them";
  EXPECT_GT(between.g, 200);
}

// A box over a floor, lit from straight above: with the light's shadows on, the floor under the
// box is dark and the floor beside it stays lit; with them off, both are alike.
TEST_F(GlScene, AShadowCastingLightDarkensTheFloorUnderABox) {
  GameObject& sun = world_->CreateObject("sun");
  Light& light = sun.AddComponent<Light>();
  light.SetAmbientColor({0.2f, 0.2f, 0.2f, 1});
  light.SetShadowExtent(6);
  sun.transform().SetEulerAngles({90, 0, 0});  // straight down
  GameObject& floor = CreatePrimitive(*world_, PrimitiveType::Box, "floor", {1, 1, 1, 1});
  floor.transform().SetLocalScale({10, 0.1f, 10});
  floor.transform().SetPosition({0, -0.05f, 0});
  GameObject& box = CreatePrimitive(*world_, PrimitiveType::Box, "box", {1, 0, 0, 1});
  box.transform().SetPosition({0, 1.5f, 0});
  camera_->transform().SetPosition({0, 8, -3});
  camera_->transform().LookAt({0, 0, 0});
  auto floorPixel = [&](Vec3 p) {
    Vec3 s = camera_->WorldToScreenPoint(p);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  // Under the box but seen past it, and well beside it.
  const Vec3 under{0.3f, 0, -0.45f}, beside{2.5f, 0, 0};
  Frame();
  Rgba8 litUnder = floorPixel(under), litBeside = floorPixel(beside);
  EXPECT_NEAR(litUnder.g, litBeside.g, 12) << "no shadows: the floor is lit alike";
  light.SetShadows(true);
  Frame();
  Rgba8 shadowUnder = floorPixel(under), shadowBeside = floorPixel(beside);
  EXPECT_LT(shadowUnder.g + 60, shadowBeside.g) << "the box's shadow";
  EXPECT_NEAR(shadowBeside.g, litBeside.g, 12) << "the floor beside it keeps its light";
  // A lit shader that casts none.
  box.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Standard/No Shadow", {1, 0, 0, 1}));
  Frame();
  EXPECT_NEAR(floorPixel(under).g, litUnder.g, 12) << "no shadow from a shader that casts none";
}

}  // namespace
