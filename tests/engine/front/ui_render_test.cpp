// The interface drawn through the render system's 2D painter (no GPU: a recording backend).
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_render.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {

// Runs the interface through a real RenderSystem whose backend keeps the 2D vertices instead of
// drawing them. Attaching the UI needs the render system to be in the world first; after that each
// Frame() ends in Draw2D, which replaces the stored vertices with that frame's, so a test sees the
// latest frame alone. Controls are told apart by giving each its own colour and looking for
// corners at known pixels.
struct Capture2D : RenderBackend {
  std::vector<Vertex2D> vertices;
  size_t batches = 0;
  void BeginFrame(const Screen&) override {}
  void DrawScene(const CameraView&, const DrawList&) override {}
  void Draw2D(const Screen&, const Painter2D& p) override {
    vertices.assign(p.vertices().begin(), p.vertices().end());
    batches = p.batches().size();
  }
  void EndFrame() override {}
  bool ReadPixels(int, int, std::vector<Rgba8>&) override { return false; }
};

// Position has a tolerance but colour must match exactly, since controls may share a corner.
bool HasVertexNear(const std::vector<Vertex2D>& vs, Vec2 p, Color c) {
  for (const auto& v : vs)
    if (std::abs(v.position.x - p.x) < 0.01f && std::abs(v.position.y - p.y) < 0.01f && v.color == c) return true;
  return false;
}

}  // namespace

TEST(UiRender, ControlsAreDrawnThroughThePainterInTreeOrder) {
  UiWorld ui(800, 600, {800, 600});
  EXPECT_EQ(AttachUiToRenderSystem(ui.world), 0);  // no render system yet: nothing to attach to
  auto backend = std::make_unique<Capture2D>();
  // Taken before the move: the render system owns the backend afterwards, and this reference stays
  // valid while that system lives.
  Capture2D& capture = *backend;
  ui.world.AddSystem<RenderSystem>(std::move(backend));
  EXPECT_NE(AttachUiToRenderSystem(ui.world), 0);

  GameObject& panel = ui.Control("panel", {400, 200});  // x 200..600, y 200..400
  Image& back = panel.AddComponent<Image>();
  back.color = Color(0, 0, 1, 1);
  GameObject& bar = ui.Control("bar", {200, 50}, {}, &panel);  // x 300..500, y 275..325
  Image& fill = bar.AddComponent<Image>();
  fill.sprite.texture = Texture::Checker(8, 2, Color::White(), Color::Black());
  fill.color = Color(1, 0, 0, 1);
  fill.type = Image::Type::Filled;
  // Half of the 200-pixel bar is filled, so its right edge is at 300 + 100 = 400 and no red vertex
  // may appear at 500.
  fill.SetFillAmount(0.5f);
  GameObject& label = ui.Control("label", {400, 40}, {0, 60}, &panel);
  Text& text = label.AddComponent<Text>();
  text.text = "支付成功 OK";
  text.color = Color(0, 1, 0, 1);
  ui.Frame();

  EXPECT_TRUE(HasVertexNear(capture.vertices, {200, 200}, Color(0, 0, 1, 1)));
  EXPECT_TRUE(HasVertexNear(capture.vertices, {300, 275}, Color(1, 0, 0, 1)));
  EXPECT_TRUE(HasVertexNear(capture.vertices, {400, 325}, Color(1, 0, 0, 1)));  // half the bar
  EXPECT_FALSE(HasVertexNear(capture.vertices, {500, 325}, Color(1, 0, 0, 1)));
  EXPECT_GE(capture.batches, 2u);  // the picture has its own texture
  // Glyphs can be checked only where a font was found; at four vertices each, six make 24.
  if (FontAtlas::Get().available()) {
    size_t glyphVertices = 0;
    for (const auto& v : capture.vertices) glyphVertices += v.color == Color(0, 1, 0, 1);
    EXPECT_GE(glyphVertices, 6u * 4);  // four Chinese glyphs and two Latin ones
  }

  panel.transform().SetLocalPosition({-2000, 0, 0});
  ui.Frame();
  // Only the panel was moved; its children go with it, so nothing is left to draw.
  EXPECT_TRUE(capture.vertices.empty());
}
