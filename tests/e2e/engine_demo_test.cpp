// "engine-demo" built headless in the test's own world: every part is there, and the controls
// are wired to each other.
#include <gtest/gtest.h>

#include "content/engine_demo.h"
#include "content/registry.h"
#include "engine/anim/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

namespace {

// Loads the engine demo scene into a world without a window and checks its parts and the wiring
// between its controls. Googletest makes a new fixture for each test, so the world, its event
// system and its registered content are never shared between tests. The tests reach controls by
// their path below the canvas, act on them through the event system or directly, and read the
// result from the controls or from the summary JSON. The last two tests do without the fixture and
// use bare worlds to check build indices and the merging of summary fields.
class EngineDemoScene : public ::testing::Test {
 protected:
  // The scene is loaded by name, so the content must be registered first. A failed load ends
  // SetUp, and googletest then skips the test body. The closing step gives the new scene one frame
  // before a test looks at it.
  void SetUp() override {
    world_.screen() = {1280, 720};
    engine::EventSystem::Install(world_);
    content::RegisterAll(world_);
    ASSERT_TRUE(world_.scenes().LoadSceneNow(content::kEngineDemoScene));
    world_.Step(1.0f / 60.0f);
  }
  // A missing path is recorded with ADD_FAILURE because the ASSERT macros cannot be used in a
  // function that returns a value. The test then fails but runs on, with the canvas in place of
  // the object.
  engine::GameObject& Find(std::string_view path) {
    engine::GameObject* canvas = world_.Find("Canvas");
    engine::Transform* t = canvas ? canvas->transform().Find(path) : nullptr;
    if (!t) {
      ADD_FAILURE() << "no " << path;
      return *world_.Find("Canvas");
    }
    return t->gameObject();
  }
  // The path picks the object and T the component on it. A call whose result is dropped, as for
  // the button in the panel test, checks only that the component is there.
  template <class T>
  T& Control(std::string_view path) {
    T* c = Find(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  nlohmann::json Summary() {
    nlohmann::json out = nlohmann::json::object();
    content::SummaryFields::Of(world_).Fill(world_, out);
    // Indexing a JSON object with an absent key yields null, so a demo that reports nothing gives
    // a null summary. The reload test relies on this.
    return out["engine_demo"];
  }

  engine::World world_;
};

TEST_F(EngineDemoScene, ShowsPrimitivesUnderLightWithCameraParticlesLineAndDecal) {
  ASSERT_NE(engine::Camera::main(world_), nullptr);
  ASSERT_NE(engine::Light::main(world_), nullptr);
  for (const char* name : {"Floor", "Red Box", "Green Sphere", "Blue Cylinder", "Yellow Cone"}) {
    engine::GameObject* obj = world_.Find(name);
    ASSERT_NE(obj, nullptr) << name;
    auto* renderer = obj->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << name;
    EXPECT_NE(renderer->mesh(), nullptr) << name;
    EXPECT_TRUE(renderer->sharedMaterial()->shader()->look().lit) << name;
  }
  auto* particles = world_.FindObjectOfType<engine::ParticleSystem>();
  // ASSERT rather than EXPECT, because the pointer is used next and the test has to stop if it is
  // null.
  ASSERT_NE(particles, nullptr);
  EXPECT_NE(particles->gameObject().GetComponent<engine::ParticleSystemRenderer>(), nullptr);
  world_.RunFor(1.0f);
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_GT(particles->particleCount(), 20);

  auto* line = world_.FindObjectOfType<engine::LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_GE(line->positionCount(), 2);
  auto* decal = world_.FindObjectOfType<engine::Projector>();
  ASSERT_NE(decal, nullptr);
  ASSERT_NE(decal->material(), nullptr);
  EXPECT_NE(decal->material()->mainTexture(), nullptr);
  // For a unit vector, y below -0.99 allows a tilt of about 8 degrees from the vertical.
  EXPECT_LT(decal->transform().forward().y, -0.99f);  // cast straight down onto the floor
}

TEST_F(EngineDemoScene, PanelHasEnglishAndChineseTextHalfFilledImageButtonAndSlider) {
  EXPECT_EQ(Control<engine::Text>("Panel/Title").text, "Engine demo");
  EXPECT_EQ(Control<engine::Text>("Panel/Chinese").text, "支付成功");
  auto& fill = Control<engine::Image>("Panel/Fill Bar/Fill");
  EXPECT_EQ(fill.type, engine::Image::Type::Filled);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
  Control<engine::Button>("Panel/Button");
  auto& slider = Control<engine::Slider>("Panel/Slider");
  EXPECT_TRUE(slider.wholeNumbers());
  EXPECT_FLOAT_EQ(slider.value(), 5);
  EXPECT_FLOAT_EQ(slider.maxValue(), 10);
  // Everything of the panel is on the screen, inside the panel.
  engine::UiRect screen{0, 0, 1280, 720};
  engine::UiRect panel = Find("Panel").GetComponent<engine::RectTransform>()->screenRect();
  // The intersection equals the panel only if nothing was cut off: a panel reaching x = 1300 would
  // be clipped at 1280 and differ.
  EXPECT_EQ(screen.Intersect(panel), panel);
  for (const char* path : {"Panel/Title", "Panel/Chinese", "Panel/Fill Bar", "Panel/Button", "Panel/Slider"}) {
    engine::UiRect r = Find(path).GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_FALSE(r.empty()) << path;
    EXPECT_EQ(panel.Intersect(r), r) << path;
  }
}

TEST_F(EngineDemoScene, ButtonStepsTheSliderWhichSetsTheFillAndWrapsAround) {
  auto& button = Find("Panel/Button");
  auto& slider = Control<engine::Slider>("Panel/Slider");
  auto& fill = Control<engine::Image>("Panel/Fill Bar/Fill");
  ASSERT_TRUE(engine::EventSystem::Of(world_)->ClickNow(button));
  EXPECT_FLOAT_EQ(slider.value(), 6);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.6f);
  // JSON keeps floats as doubles and compares them exactly, so the expected fill is written 0.6f:
  // a plain 0.6 widens to a different number.
  EXPECT_EQ(Summary(), (nlohmann::json{{"clicks", 1}, {"slider", 6.0f}, {"fill", 0.6f}}));
  // Four more clicks take the slider through 7, 8 and 9 to its maximum of 10.
  for (int i = 0; i < 4; ++i) engine::EventSystem::Of(world_)->ClickNow(button);
  EXPECT_FLOAT_EQ(slider.value(), 10);
  engine::EventSystem::Of(world_)->ClickNow(button);
  EXPECT_FLOAT_EQ(slider.value(), 0);  // past the end it starts again
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.0f);
  // The slider holds whole numbers, and 7.9 is cut to 7, not rounded to 8. The fill therefore
  // becomes 7 / 10 = 0.7.
  slider.SetValue(7.9f);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.7f);
  EXPECT_NE(Control<engine::Text>("Panel/Status").text.find("slider 7"), std::string::npos);
}

TEST_F(EngineDemoScene, HostMessagesComeBackAsCommands) {
  world_.host().Post("ping", "{\"n\": 1}");
  world_.Step(1.0f / 60.0f);
  ASSERT_EQ(world_.host().commands().size(), 1u);
  EXPECT_EQ(world_.host().commands()[0].method, "ping");
  EXPECT_EQ(world_.host().commands()[0].text, "{\"n\": 1}");
}

TEST_F(EngineDemoScene, LoadingTheSceneAgainBuildsOneDemo) {
  world_.scenes().LoadScene(content::kEngineDemoScene);
  world_.Step(1.0f / 60.0f);
  world_.Step(1.0f / 60.0f);
  // An object of the old scene that outlived the reload would make these counts 2.
  EXPECT_EQ(world_.FindObjectsOfType<engine::Slider>().size(), 1u);
  EXPECT_EQ(world_.FindObjectsOfType<engine::Camera>().size(), 1u);
  EXPECT_FALSE(Summary().is_null());
}

TEST(ContentRegistry, DemoTakesIndexZeroAloneAndMakesWayForTheGame) {
  {
    engine::World world;
    content::RegisterEngineDemo(world);
    EXPECT_EQ(world.scenes().IndexOf(content::kEngineDemoScene), 0);
  }
  {
    engine::World world;
    world.scenes().Register("first", 0, [](engine::World&) {});
    world.scenes().Register("second", 1, [](engine::World&) {});
    // Indices 0 and 1 are taken, so the demo goes behind them at 2 and the game's scene stays at
    // 0.
    content::RegisterEngineDemo(world);
    EXPECT_EQ(world.scenes().IndexOf(content::kEngineDemoScene), 2);
  }
  // Every registered scene has its own build index, and there is a start-up scene.
  engine::World world;
  content::RegisterAll(world);
  EXPECT_FALSE(world.scenes().NameOf(0).empty());
  std::vector<int> indices;
  for (const auto& s : world.scenes().registered()) indices.push_back(s.buildIndex);
  // Sorting puts equal indices side by side, which is what adjacent_find needs: 0, 2, 1, 2 becomes
  // 0, 1, 2, 2 and the pair is found.
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(std::adjacent_find(indices.begin(), indices.end()), indices.end());
}

TEST(ContentRegistry, SummaryFieldsReportOnlyWhatTheSceneHas) {
  engine::World world;
  auto& fields = content::SummaryFields::Of(world);
  // The same world must give the same object, not an equal copy, or fields added in one place
  // would be lost to another.
  EXPECT_EQ(&fields, &content::SummaryFields::Of(world));
  fields.Add("coins_in_memory", [](engine::World&) { return nlohmann::json(); });  // no manager here
  fields.Add("coins_in_memory", [](engine::World&) { return nlohmann::json(250); });
  fields.Add("coins_in_memory", [](engine::World&) { return nlohmann::json(999); });  // the first value wins
  // The key already holds null and must be replaced by 250, the first non-null answer, while the
  // unrelated "scene" entry is left alone.
  nlohmann::json out{{"coins_in_memory", nullptr}, {"scene", "x"}};
  fields.Fill(world, out);
  EXPECT_EQ(out, (nlohmann::json{{"coins_in_memory", 250}, {"scene", "x"}}));
}

}  // namespace
