/*
 * Checks what the renderer decides to draw by looking at its lists and counts, not at pixels.
 * Typically a test fills a Scene, steps its world once and then reads the statistics and the draw
 * list that the step left in the render system. A list has to be read before the next frame, which
 * builds a new one. Other tests watch the calls to a recording backend, or try materials, lights,
 * line points and box overlap without rendering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"

using namespace engine;

namespace {

// A headless world with one main camera above and behind the origin, looking at it. There is no
// backend, so building draw lists has to be switched on by hand; without that the statistics stay
// at zero draw calls.
struct Scene {
  World world;
  RenderSystem* render = nullptr;
  Camera* camera = nullptr;
  Scene() {
    render = &world.AddSystem<RenderSystem>();
    render->SetBuildListsHeadless(true);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 12, -25});
    cam.transform().LookAt({0, 0, 0});
  }
  // Rendering is part of the world's step, so this one call also refreshes the statistics and the
  // draw list.
  void Frame() { world.Step(1.0f / 60.0f); }
};

// A busy arena: many copies of a few primitives, each with its own colour.
TEST(Batching, TwoHundredObjectsOfThreeMeshesTakeThreeDrawCalls) {
  Scene s;
  const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule};
  for (int i = 0; i < 200; ++i) {
    // The first channel runs from 0 to 0.995, so no two objects share a colour. If colour were
    // part of a batch's key, there would be 200 draw calls instead of 3.
    GameObject& obj = CreatePrimitive(s.world, kinds[i % 3], "thing", Color{i / 200.0f, 0.5f, 0.2f, 1});
    // Lays the objects out in a grid, x from -10 to 9 and z from -5 to 4, where the camera sees
    // them all.
    obj.transform().SetPosition({static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) - 5});
  }
  s.Frame();
  const RenderStats& st = s.render->stats();
  EXPECT_EQ(st.drawCalls3D, 3);
  EXPECT_EQ(st.instances, 200);
  EXPECT_EQ(st.cameras, 1);
  // Colours travel per instance, so they do not split batches.
  const DrawList& list = s.render->lastDrawList();
  ASSERT_EQ(list.instances.size(), 200u);
  int total = 0;
  // The counts of the batches must add up to the instances, so none is lost or drawn twice.
  for (const DrawBatch& b : list.batches) total += static_cast<int>(b.count);
  EXPECT_EQ(total, 200);
}

TEST(Batching, DifferentTexturesOrShadersSplitBatches) {
  Scene s;
  auto checker = Texture::Checker(8, 2, Color::White(), Color::Black());
  for (int i = 0; i < 12; ++i) {
    GameObject& obj = CreatePrimitive(s.world, PrimitiveType::Box, "box");
    obj.transform().SetPosition({static_cast<float>(i) - 6, 0, 0});
    // Asking for material() gives a renderer its own copy, so boxes of the same look here hold
    // different material objects. They still share a batch: four plain, four checkered and four
    // unlit boxes make three draws.
    auto* r = obj.GetComponent<MeshRenderer>();
    if (i % 3 == 1) r->material()->SetMainTexture(checker);
    if (i % 3 == 2) r->material()->SetShader("Unlit/Color");
  }
  s.Frame();
  EXPECT_EQ(s.render->stats().drawCalls3D, 3);
}

TEST(Batching, HiddenThingsAreNotDrawn) {
  Scene s;
  GameObject& off = CreatePrimitive(s.world, PrimitiveType::Box, "off");
  off.GetComponent<MeshRenderer>()->SetEnabled(false);
  GameObject& inactive = CreatePrimitive(s.world, PrimitiveType::Box, "inactive");
  inactive.SetActive(false);
  GameObject& behind = CreatePrimitive(s.world, PrimitiveType::Box, "behind");
  // From the camera at (0, 12, -25) this point lies at (0, 18, -55), while the view goes along (0,
  // -12, 25). The dot product is -216 - 1375, below zero, so the box is behind the camera.
  behind.transform().SetPosition({0, 30, -80});
  GameObject& shown = CreatePrimitive(s.world, PrimitiveType::Sphere, "shown");
  (void)shown;
  s.Frame();
  EXPECT_EQ(s.render->stats().instances, 1);
  ASSERT_EQ(s.render->lastDrawList().batches.size(), 1u);
  // The one visible object is the only sphere, so the mesh proves that the right one was kept.
  EXPECT_EQ(s.render->lastDrawList().batches[0].mesh, Mesh::Shared(PrimitiveType::Sphere));
}

TEST(Batching, InstanceCarriesColourAndTextureOffset) {
  Scene s;
  GameObject& obj = CreatePrimitive(s.world, PrimitiveType::Box, "box", {0.2f, 0.4f, 0.6f, 1});
  auto* r = obj.GetComponent<MeshRenderer>();
  r->material()->SetMainTextureOffset({0.25f, 0.5f});
  r->material()->SetMainTextureScale({2, 3});
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  ASSERT_EQ(list.instances.size(), 1u);
  EXPECT_EQ(list.instances[0].color, (Color{0.2f, 0.4f, 0.6f, 1}));
  // Packed as scale in x and y, then offset in z and w.
  EXPECT_EQ(list.instances[0].uvScaleOffset, (Vec4{2, 3, 0.25f, 0.5f}));
}

TEST(Batching, TransparentThingsDrawAfterOpaqueFarthestFirst) {
  Scene s;
  // Both see-through objects share this material, and their different meshes are what tells the
  // batches apart below.
  auto glass = Material::Create("Unlit/Transparent", {1, 1, 1, 0.5f});
  GameObject& nearObj = CreatePrimitive(s.world, PrimitiveType::Sphere, "near");
  nearObj.GetComponent<MeshRenderer>()->SetSharedMaterial(glass);
  // About 19 units from the camera, against 37 for the far one. The near one is made first, so
  // drawing in order of creation would fail the test. The solid one is made last and must still be
  // drawn first.
  nearObj.transform().SetPosition({0, 0, -10});
  GameObject& farObj = CreatePrimitive(s.world, PrimitiveType::Box, "far");
  farObj.GetComponent<MeshRenderer>()->SetSharedMaterial(glass);
  farObj.transform().SetPosition({0, 0, 10});
  CreatePrimitive(s.world, PrimitiveType::Cylinder, "solid");
  s.Frame();
  const auto& b = s.render->lastDrawList().batches;
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].look.blend, BlendMode::Opaque);
  EXPECT_EQ(b[1].mesh, Mesh::Shared(PrimitiveType::Box));
  EXPECT_EQ(b[2].mesh, Mesh::Shared(PrimitiveType::Sphere));
}

TEST(Batching, LinesOfOneLookShareADrawCall) {
  Scene s;
  for (int i = 0; i < 5; ++i) {
    GameObject& lineObj = s.world.CreateObject("line");
    auto& line = lineObj.AddComponent<LineRenderer>();
    // Three points make two segments. The first point differs from line to line, so the batch is
    // shared by look and not by shape.
    line.SetPositions(std::vector<Vec3>{{0, 0, static_cast<float>(i)}, {1, 1, 0}, {2, 0, 0}});
  }
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].kind, DrawKind::Dynamic);
  EXPECT_EQ(list.batches[0].count, 5u * 2u * 6u);  // two segments of two triangles each
}

TEST(Batching, ALineOfOnePointIsADotOfItsWidthAndAnEmptyLineDrawsNothing) {
  Scene s;
  GameObject& dotObj = s.world.CreateObject("dot");
  auto& dot = dotObj.AddComponent<LineRenderer>();
  dot.SetPositions(std::vector<Vec3>{{0, 0, 0}});
  // The two widths differ so that the test can tell which one the dot takes.
  dot.SetWidth(0.4f, 0.1f);
  s.world.CreateObject("empty").AddComponent<LineRenderer>().SetPositionCount(0);
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].count, 6u) << "one quad";
  ASSERT_EQ(list.vertices.size(), 4u);
  // Vertices 0 and 2 are opposite corners, so their distance is the diagonal of a square of side
  // 0.4, about 0.566. With the end width it would be 0.141.
  EXPECT_NEAR(Distance(list.vertices[0].position, list.vertices[2].position), 0.4f * std::sqrt(2.0f), 1e-4f)
      << "the start width across";
}

TEST(Batching, ProjectorCastsOnTheRenderersInItsVolumeOnly) {
  Scene s;
  GameObject& floor = CreatePrimitive(s.world, PrimitiveType::Plane, "floor");
  (void)floor;
  GameObject& farBox = CreatePrimitive(s.world, PrimitiveType::Box, "far box");
  // Eight units to the side, far outside a projector of size 1 above the origin, so it must not
  // become a receiver.
  farBox.transform().SetPosition({8, 0, 0});
  GameObject& decalObj = s.world.CreateObject("decal");
  decalObj.transform().SetPosition({0, 2, 0});
  decalObj.transform().SetEulerAngles({90, 0, 0});  // looking down
  auto& proj = decalObj.AddComponent<Projector>();
  proj.SetOrthographicSize(1);
  // The projector hangs at height 2, so a reach of 4 passes through the floor at height 0.
  proj.SetFarClipPlane(4);
  auto mat = Material::Create("Projector/Decal", {1, 0, 0, 1});
  mat->SetMainTextureOffset({0.5f, 0});
  proj.SetMaterial(mat);
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  ASSERT_EQ(list.decals.size(), 1u);
  EXPECT_EQ(list.decals[0].uvScaleOffset, (Vec4{1, 1, 0.5f, 0}));
  // A pitch of 90 degrees turns the forward axis straight down.
  EXPECT_NEAR(list.decals[0].direction.y, -1.0f, 1e-4f);
  int decalBatches = 0;
  for (const DrawBatch& b : list.batches)
    if (b.kind == DrawKind::Decal) {
      ++decalBatches;
      EXPECT_EQ(b.mesh, Mesh::Shared(PrimitiveType::Plane));
    }
  EXPECT_EQ(decalBatches, 1);
}

TEST(Batching, TextMeshBuildsOneQuadPerInkedGlyph) {
  // Without a font there are no glyphs to build quads from, so the count below could not hold.
  if (!FontAtlas::Get().available()) GTEST_SKIP() << "no fonts installed";
  Scene s;
  GameObject& label = s.world.CreateObject("label");
  auto& text = label.AddComponent<TextMesh>();
  text.SetText("Hi 支付");
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  ASSERT_EQ(list.batches.size(), 1u);
  // Four characters leave ink and the space leaves none, so there are four quads of six indices,
  // 24 in all.
  EXPECT_EQ(list.batches[0].count, 4u * 6u);
  EXPECT_EQ(list.batches[0].texture, FontAtlas::Get().texture());
}

// Counts into integers owned by the test. Both pointers must be set before the first frame,
// because the hooks use them without a check.
struct Counter : Behaviour<Counter>, ICameraHooks {
  int* pre = nullptr;
  int* post = nullptr;
  void OnPreRender() override { ++*pre; }
  void OnPostRender() override { ++*post; }
};

TEST(RenderSystem, HeadlessRunsCameraHooksInDepthOrderWithoutBuildingLists) {
  World world;
  // Unlike in Scene, building lists is not switched on: the camera is counted and its hooks run,
  // but the box causes no draw call.
  auto& render = world.AddSystem<RenderSystem>();
  int pre = 0, post = 0;
  GameObject& cam = world.CreateObject("cam");
  cam.AddComponent<Camera>();
  auto& hooks = cam.AddComponent<Counter>();
  hooks.pre = &pre;
  hooks.post = &post;
  CreatePrimitive(world, PrimitiveType::Box, "box");
  world.RunFrames(3);
  EXPECT_EQ(pre, 3);
  EXPECT_EQ(post, 3);
  EXPECT_EQ(render.stats().cameras, 1);
  EXPECT_EQ(render.stats().drawCalls, 0);
}

TEST(RenderSystem, PaintersRunInOrderAndCountTheirBatches) {
  Scene s;
  std::vector<int> order;
  // Added first but with the higher order number 10, so it must run second; painters go by that
  // number and not by when they were added.
  s.render->AddPainter([&](World&, Painter2D& p) {
    order.push_back(2);
    p.Rect({0, 0}, {10, 10}, Color::White());
  }, 10);
  int id = s.render->AddPainter([&](World&, Painter2D& p) {
    order.push_back(1);
    p.Rect({0, 0}, {10, 10}, Color::White(), Texture::Checker(4, 2, Color::White(), Color::Black()));
  }, 0);
  s.Frame();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // One rectangle is plain and the other has a texture, so they cannot be merged into one batch.
  EXPECT_EQ(s.render->stats().drawCalls2D, 2);
  // The id returned by AddPainter is the handle for taking that painter out again.
  s.render->RemovePainter(id);
  order.clear();
  s.Frame();
  EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST(Renderer, OwnMaterialIsCopiedOnceAndCopiesShareUntilAsked) {
  World world;
  auto shared = Material::Create("Standard", {1, 0, 0, 1});
  GameObject& a = world.CreateObject("a");
  auto& ra = a.AddComponent<MeshRenderer>(shared);
  EXPECT_FALSE(ra.hasOwnMaterial());
  // The first call to material() makes a private copy and later calls return that same copy. This
  // is why the green set below does not reach the shared red one.
  auto own = ra.material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(ra.material(), own);
  own->SetColor({0, 1, 0, 1});
  EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));

  // The copied object starts out sharing the first object's private material. Its own first call
  // to material() then splits it off, with the green colour carried over.
  GameObject& copy = world.Instantiate(a);
  auto* rc = copy.GetComponent<MeshRenderer>();
  EXPECT_EQ(rc->sharedMaterial(), own);
  EXPECT_NE(rc->material(), own);
  EXPECT_EQ(rc->material()->color(), (Color{0, 1, 0, 1}));
}

TEST(Light, MainIsTheFirstActiveEnabledLight) {
  World world;
  EXPECT_EQ(Light::main(world), nullptr);
  GameObject& a = world.CreateObject("a");
  auto& la = a.AddComponent<Light>();
  GameObject& b = world.CreateObject("b");
  auto& lb = b.AddComponent<Light>();
  EXPECT_EQ(Light::main(world), &la);
  // Disabling the first light passes the role on to the next one, in order of creation.
  la.SetEnabled(false);
  EXPECT_EQ(Light::main(world), &lb);
}

TEST(LineRenderer, PointsGrowKeepAndIgnoreBadIndices) {
  World world;
  auto& line = world.CreateObject("l").AddComponent<LineRenderer>();
  line.SetPositionCount(3);
  line.SetPosition(1, {1, 2, 3});
  // Index 5 is outside the three points, so the call is ignored and does not make the line longer.
  line.SetPosition(5, {9, 9, 9});
  line.SetPositionCount(4);
  EXPECT_EQ(line.GetPosition(1), (Vec3{1, 2, 3}));
  // A point gained by growing starts at zero, while the points already there keep their values.
  EXPECT_EQ(line.GetPosition(3), (Vec3{}));
  line.SetUseWorldSpace(false);
  line.transform().SetPosition({10, 0, 0});
  // With world space off, the points are relative to the object: x is 1 + 10 = 11.
  EXPECT_EQ(line.WorldPosition(1), (Vec3{11, 2, 3}));
}

}  // namespace

namespace {

TEST(Batching, ParticlesAreCameraFacingQuadsWithTheirColours) {
  Scene s;
  GameObject& fx = s.world.CreateObject("fx");
  auto& ps = fx.AddComponent<ParticleSystem>();
  // Automatic playing is off, so the 20 particles emitted by hand are the only ones.
  ps.SetPlayOnAwake(false);
  ps.SetStartColor(ColorRange{Color{1, 0, 0, 1}});
  ps.SetStartSize(FloatRange{2.0f});
  ps.Emit(20);
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].kind, DrawKind::Dynamic);
  EXPECT_EQ(list.batches[0].count, 20u * 6u);
  // No renderer was given a material, so the look must be that of the default one.
  EXPECT_EQ(list.batches[0].look, ParticleSystemRenderer::DefaultMaterial()->shader()->look());
  // Each quad is as wide as the particle and lies across the view direction.
  Vec3 forward = s.camera->transform().forward();
  const DynamicVertex* v = list.vertices.data();
  EXPECT_NEAR(Distance(v[0].position, v[1].position), 2.0f, 1e-3f);
  // Both edges that leave corner 0 are at right angles to the view direction, so the whole quad
  // faces the camera.
  EXPECT_NEAR(Dot(v[1].position - v[0].position, forward), 0.0f, 1e-3f);
  EXPECT_NEAR(Dot(v[3].position - v[0].position, forward), 0.0f, 1e-3f);
  EXPECT_EQ(v[0].color, (Color{1, 0, 0, 1}));
}

TEST(Batching, ParticleRendererMaterialAndEnabledFlagAreHonoured) {
  Scene s;
  GameObject& fx = s.world.CreateObject("fx");
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.SetPlayOnAwake(false);
  auto& pr = fx.AddComponent<ParticleSystemRenderer>();
  // The grey is easy to recognise in the vertices: with no start colour set, the material's colour
  // has to arrive there unchanged.
  auto glow = Material::Create("Particles/Additive", {0.5f, 0.5f, 0.5f, 1});
  pr.SetSharedMaterial(glow);
  ps.Emit(3);
  s.Frame();
  ASSERT_EQ(s.render->lastDrawList().batches.size(), 1u);
  EXPECT_EQ(s.render->lastDrawList().batches[0].look.blend, BlendMode::Additive);
  EXPECT_EQ(s.render->lastDrawList().vertices[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
  // The particles are still in the system; switching off the renderer alone must empty the list.
  pr.SetEnabled(false);
  s.Frame();
  EXPECT_TRUE(s.render->lastDrawList().batches.empty());
}

TEST(Batching, ParticlesLinesAndMeshesOfABusyArenaStayUnderAHundredDrawCalls) {
  Scene s;
  for (int i = 0; i < 200; ++i) {
    GameObject& obj = CreatePrimitive(s.world, i % 2 ? PrimitiveType::Box : PrimitiveType::Capsule, "thing");
    obj.transform().SetPosition({static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) - 5});
  }
  for (int i = 0; i < 10; ++i) {
    GameObject& fx = s.world.CreateObject("fx");
    fx.transform().SetPosition({static_cast<float>(i) - 5, 1, 0});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.SetPlayOnAwake(false);
    ps.Emit(30);
    auto& line = s.world.CreateObject("trail").AddComponent<LineRenderer>();
    line.SetPositions(std::vector<Vec3>{{static_cast<float>(i), 0, 0}, {static_cast<float>(i), 3, 0}});
  }
  s.Frame();
  EXPECT_LT(s.render->stats().drawCalls3D, 100);
  // Only the 200 meshes count as instances. The 300 particles and ten lines travel as vertices and
  // are not included.
  EXPECT_EQ(s.render->stats().instances, 200);
}

}  // namespace

namespace {

// Keeps what the system hands to the backend, per camera, instead of drawing it.
class RecordingBackend final : public RenderBackend {
 public:
  // What one camera handed over: its background, which tells the cameras apart, and the distortion
  // flag of each batch in draw order.
  struct Scene {
    Color background;
    std::vector<bool> distort;
  };
  std::vector<Scene> scenes;
  int frames = 0, paints = 0;
  void BeginFrame(const Screen&) override { ++frames; }
  void DrawScene(const CameraView& view, const DrawList& list) override {
    Scene s{view.background, {}};
    for (const DrawBatch& b : list.batches) s.distort.push_back(b.distort);
    scenes.push_back(s);
  }
  void Draw2D(const Screen&, const Painter2D& p) override { paints += static_cast<int>(p.batches().size()); }
  void EndFrame() override {}
  // There are no pixels behind this backend, so reading them always fails.
  bool ReadPixels(int, int, std::vector<Rgba8>&) override { return false; }
};

// Keywords are shared by all cameras, so the one set before this camera renders has to be taken
// back right after, or the cameras drawn later would see it too.
struct DistortOff : Behaviour<DistortOff>, ICameraHooks {
  void OnPreRender() override { Shader::EnableKeyword("DISTORT_OFF"); }
  void OnPostRender() override { Shader::DisableKeyword("DISTORT_OFF"); }
};

TEST(RenderSystem, AKeywordSetInOneCamerasHooksChangesOnlyThatCamerasDrawing) {
  // Keywords live outside any world, so one left set by an earlier test could change this result.
  Shader::ClearKeywords();
  World world;
  auto backend = std::make_unique<RecordingBackend>();
  // Ownership of the backend passes to the render system, and this pointer stays valid for as long
  // as the world keeps that system.
  RecordingBackend* rec = backend.get();
  world.AddSystem<RenderSystem>(std::move(backend));
  // The return type is spelled out because a plain lambda would return the object by value, and
  // the caller adds a component to the one in the world.
  auto makeCamera = [&](const char* name, float depth, Color bg) -> GameObject& {
    GameObject& obj = world.CreateObject(name);
    auto& cam = obj.AddComponent<Camera>();
    cam.SetDepth(depth);
    cam.SetBackgroundColor(bg);
    obj.transform().SetPosition({0, 0, -6});
    return obj;
  };
  // Made first but with the greater depth, so the recorded order shows that depth decides and not
  // creation.
  makeCamera("overlay", 5, {0, 0, 1, 1});
  makeCamera("main", 0, {1, 0, 0, 1}).AddComponent<DistortOff>();
  GameObject& haze = CreatePrimitive(world, PrimitiveType::Quad, "haze");
  haze.GetComponent<MeshRenderer>()->sharedMaterial()->SetShader("Effects/Distort");
  world.Step(1.0f / 60.0f);
  ASSERT_EQ(rec->scenes.size(), 2u);
  EXPECT_EQ(rec->scenes[0].background, (Color{1, 0, 0, 1}));  // lower depth first
  EXPECT_EQ(rec->scenes[0].distort, std::vector<bool>{false});
  // The second camera sees the same quad with its distortion on, so the flag was worked out anew
  // for this camera after the keyword was cleared.
  EXPECT_EQ(rec->scenes[1].distort, std::vector<bool>{true});
  EXPECT_FALSE(Shader::IsKeywordEnabled("DISTORT_OFF"));
  // Two cameras were drawn within a single backend frame.
  EXPECT_EQ(rec->frames, 1);
}

}  // namespace

TEST(Batching, MaterialisingMeshesCarryTheirSweepCentreAndSplitOnIt) {
  Scene s;
  auto addGrowing = [&](Vec3 at, Vec4 center) {
    GameObject& obj = CreatePrimitive(s.world, PrimitiveType::Box, "growing");
    obj.transform().SetPosition(at);
    auto& m = obj.GetComponent<MeshRenderer>()->material();
    // ASSERT returns from the function it stands in, which works here because the lambda returns
    // nothing. It ends the helper, not the test.
    ASSERT_TRUE(m->SetShader("QFX/SF_VFX/Materialization"));
    m->SetVector("_Center", center);
  };
  addGrowing({-2, 0, 0}, {-2, 0, 0, 0});
  addGrowing({2, 0, 0}, {2, 0, 0, 0});
  // Uses the same centre as the box before it but stands elsewhere, so these two share a draw
  // although their positions differ. That gives one batch of one box, one of two, and one for the
  // plain box.
  addGrowing({0, 0, 2}, {2, 0, 0, 0});
  CreatePrimitive(s.world, PrimitiveType::Box, "plain");
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  int sweeping = 0, plain = 0;
  for (const DrawBatch& b : list.batches) {
    if (b.kind != DrawKind::Mesh) continue;
    if (b.look.materialize) {
      ++sweeping;
      // Read as: a batch with its centre at -2 holds one box, and otherwise its centre must be at
      // 2 and it must hold two.
      EXPECT_TRUE(b.sweepCenter == (Vec4{-2, 0, 0, 0}) ? b.count == 1u : b.sweepCenter == (Vec4{2, 0, 0, 0}) && b.count == 2u);
    } else {
      ++plain;
    }
  }
  EXPECT_EQ(sweeping, 2) << "one draw per sweep centre";
  EXPECT_EQ(plain, 1);
}

TEST(Batching, DecalsOfOneLookOnOneReceiverShareADrawCallAFullBatchAtATime) {
  Scene s;
  CreatePrimitive(s.world, PrimitiveType::Plane, "floor");
  auto scorch = Texture::Circle(16, {0, 0, 0, 1});
  auto other = Texture::Circle(16, {1, 0, 0, 1});
  auto addDecal = [&](float x, const std::shared_ptr<Texture>& tex, Vec2 offset) {
    GameObject& obj = s.world.CreateObject("decal");
    obj.transform().SetPosition({x, 1, 0});
    obj.transform().SetEulerAngles({90, 0, 0});
    auto& p = obj.AddComponent<Projector>();
    // Small and short-reaching: each decal hangs one unit above the floor and reaches two units
    // down, so the floor is its one receiver.
    p.SetOrthographicSize(0.2f);
    p.SetFarClipPlane(2);
    auto m = Material::Create("Projector/Decal");
    m->SetMainTexture(tex);
    m->SetMainTextureOffset(offset);  // each plays its own cell of a sheet
    p.SetMaterial(m);
  };
  // A full batch and four more of the scorch, spread over the floor.
  const int scorches = kMaxDecalsPerBatch + 4;
  // Dividing by scorches - 1 puts the first at x = -4.5 and the last at 4.5. The offsets repeat as
  // 0, 0.25, 0.5 and 0.75, so the decals differ in their cell but not in their look.
  for (int i = 0; i < scorches; ++i)
    addDecal(-4.5f + 9.0f * static_cast<float>(i) / static_cast<float>(scorches - 1), scorch,
             {0.25f * static_cast<float>(i % 4), 0});
  addDecal(0, other, {0, 0});
  s.Frame();
  const DrawList& list = s.render->lastDrawList();
  std::vector<const DrawBatch*> decals;
  for (const DrawBatch& b : list.batches)
    if (b.kind == DrawKind::Decal) decals.push_back(&b);
  ASSERT_EQ(decals.size(), 3u) << "a full batch + 4 of the scorch, 1 of the other texture";
  int scorchDecals = 0;
  for (const DrawBatch* b : decals) {
    // The receiver is drawn once for each decal on it, so instances and decals of a batch match in
    // number.
    EXPECT_EQ(b->count, static_cast<uint32_t>(b->decalCount)) << "one copy of the floor per decal";
    EXPECT_LE(b->decalCount, kMaxDecalsPerBatch);
    if (b->texture == scorch) scorchDecals += b->decalCount;
    // Every copy of the receiver names a decal of its own batch, whose cell offset it keeps.
    for (uint32_t k = 0; k < b->count; ++k) {
      // In a decal batch the x of this field is no scale: it holds the decal's place within its
      // batch, from 0 to decalCount - 1.
      float slot = list.instances[b->first + k].uvScaleOffset.x;
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, static_cast<float>(b->decalCount));
    }
  }
  EXPECT_EQ(scorchDecals, scorches);
  EXPECT_EQ(list.decals.size(), static_cast<size_t>(scorches + 1));
  const DrawBatch* firstScorch = *std::find_if(decals.begin(), decals.end(), [&](auto* b) { return b->texture == scorch; });
  // `decal` is where the batch's decals begin in the list. The one after it is the second scorch,
  // i = 1, whose offset is 0.25 * 1, and the offset's x is kept in z.
  EXPECT_EQ(list.decals[static_cast<size_t>(firstScorch->decal + 1)].uvScaleOffset.z, 0.25f);
}

namespace {

TEST(OrientedBox, OverlapsOnlyWhenNoPlaneSeparatesTheBoxes) {
  const Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  // Places the unit cube by position, turn in degrees and scale, as an object's transform would.
  auto at = [&](Vec3 position, Vec3 euler, Vec3 scale = {1, 1, 1}) {
    return OrientedBox::Of(unit, Mat4::TRS(position, Quat::Euler(euler.x, euler.y, euler.z), scale));
  };
  struct Case {
    const char* what;
    OrientedBox other;
    bool overlaps;
  };
  const OrientedBox still = at({}, {});
  // The cube reaches 0.5 along an axis and about 0.707 to a corner. A 45 degree turn at x = 1.15
  // therefore reaches in to 0.443, which overlaps. The turned box at (1.2, 1.2) is 1.697 away
  // along the diagonal, more than 0.707 + 0.5, so it misses. Boxes that just touch count as
  // overlapping, and a box squashed flat to zero height is still tested properly.
  const Case cases[] = {
      {"the same box", at({}, {}), true},
      {"side by side with a gap", at({1.1f, 0, 0}, {}), false},
      {"touching faces", at({1.0f, 0, 0}, {}), true},
      {"a turned corner reaching in", at({1.15f, 0, 0}, {0, 45, 0}), true},
      // Upright boxes around these two overlap; the boxes themselves do not.
      {"a turned box past the corner", at({1.2f, 1.2f, 0}, {0, 0, 45}), false},
      {"a long thin slanted box passing by", at({1.0f, 1.0f, 0}, {0, 0, -45}, {3, 0.1f, 0.1f}), false},
      {"a long thin slanted box through it", at({0.6f, 0.6f, 0}, {0, 0, 45}, {3, 0.1f, 0.1f}), true},
      {"a flat square just above", at({0, 0.6f, 0}, {}, {1, 0, 1}), false},
      {"a flat square on its top face", at({0, 0.5f, 0}, {}, {1, 0, 1}), true},
  };
  for (const Case& c : cases) {
    // The answer must not depend on which box is asked, so each pair is tried both ways.
    EXPECT_EQ(still.Overlaps(c.other), c.overlaps) << c.what;
    EXPECT_EQ(c.other.Overlaps(still), c.overlaps) << c.what << ", asked the other way";
  }
}

// A decal cast from the side and slanted: the upright box around its volume takes in a box
// beside the one it strikes, its own volume does not, and that box gets no decal draw call.
TEST(Batching, ASlantedDecalSkipsAReceiverItsVolumeMisses) {
  Scene s;
  GameObject& struck = CreatePrimitive(s.world, PrimitiveType::Box, "struck");
  struck.transform().SetPosition({0, 1, 0});
  GameObject& beside = CreatePrimitive(s.world, PrimitiveType::Sphere, "beside");
  // The decal travels along the line x = z, and this centre lies about 0.85 to the side of it,
  // well beyond the decal's size of 0.2 and the sphere's scale of 0.3.
  beside.transform().SetPosition({0.6f, 1, -0.6f});
  beside.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  GameObject& decalObj = s.world.CreateObject("decal");
  decalObj.transform().SetPosition({-1.5f, 1, -1.5f});
  decalObj.transform().LookAt({0, 1, 0});
  auto& proj = decalObj.AddComponent<Projector>();
  proj.SetOrthographicSize(0.2f);
  // Along the diagonal, the near plane at 1 is at x = z = -0.79 and the far plane at 3 is at 0.62.
  // An upright box around that stretch covers x = 0.6, z = -0.6, which is where the sphere stands.
  proj.SetNearClipPlane(1.0f);
  proj.SetFarClipPlane(3.0f);
  proj.SetMaterial(Material::Create("Projector/Decal"));
  s.Frame();
  ASSERT_TRUE(proj.worldBounds().Intersects(beside.GetComponent<MeshFilter>()->mesh()->bounds().Transformed(
      beside.transform().localToWorldMatrix())))
      << "the upright box reaches the sphere: the case tests the turned one";
  std::vector<const Mesh*> receivers;
  for (const DrawBatch& b : s.render->lastDrawList().batches)
    if (b.kind == DrawKind::Decal) receivers.push_back(b.mesh.get());
  // The two objects use different shared meshes, so the mesh pointer names the receiver: one decal
  // draw on the box and none on the sphere.
  EXPECT_EQ(receivers, (std::vector<const Mesh*>{Mesh::Shared(PrimitiveType::Box).get()}));
}

}  // namespace
