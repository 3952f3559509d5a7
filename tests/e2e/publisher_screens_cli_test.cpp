// The publisher's screens in the real scenes and in `arena` runs: the start-up flow from build
// index 0 on an empty data folder and on the next start, the key R of the language manager with
// and without --dev, and the operations the host starts in the menu and the play scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "content/registry.h"
#include "engine/core/settings.h"
#include "engine/ui/ui.h"
#include "game/publisher/LanguageManager.h"
#include "game/publisher/LanguageTextComponent.h"
#include "game/publisher/ZOperateFunction.h"
#include "game/publisher/ZPP.h"
#include "game/publisher/ZPrivacyPolicy.h"

namespace {

using cli_test::ProcessResult;
using cli_test::ReadAll;
using cli_test::RunArena;
using cli_test::TempDir;

// Checks the publisher's screens from two sides. The Cli tests run the program on a script and
// read its JSON summary, its error output and its log; runs that share a TempDir share the stored
// settings, which is how a later start is made. The Scenes tests load the same scenes into a World
// in this process, where objects and components can be examined directly. There time moves only
// when a test runs frames of kFrame seconds.
constexpr float kFrame = 1.0f / 60.0f;

// Parsing with exceptions off turns bad output into a discarded value, which is reported together
// with stderr. EXPECT is used because ASSERT cannot stand in a function that returns a value.
// Callers check the exit code first.
nlohmann::json Summary(const ProcessResult& r) {
  auto parsed = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << "stdout is not one JSON object:\n" << r.out << "\nstderr:\n" << r.err;
  return parsed;
}

// The data folder depends only on dir: pass the same dir again for a next start, a new one for a
// first start.
ProcessResult RunArenaScript(const TempDir& dir, const std::string& script, std::vector<std::string> extra = {}) {
  auto file = dir.Write("script.txt", script);
  std::vector<std::string> args{"--headless", "--data-dir", (dir.path() / "data").string(), "--log",
                                (dir.path() / "run.log").string(), "--script", file.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunArena(args, dir);
}

// Keeps the order and drops the texts, so a test that cares about a text must look it up in the
// summary itself.
std::vector<std::string> Methods(const nlohmann::json& summary) {
  std::vector<std::string> out;
  for (const auto& c : summary["host_commands"]) out.push_back(c["method"]);
  return out;
}

// Four runs on one data folder, and their order matters: the first leaves the consent unanswered,
// the second gives it, and the last two start with it stored.
TEST(StartUpCli, FirstStartConsentHealthAdviceMenuThenTheNextStartGoesStraightThrough) {
  TempDir dir;
  // Consent view: nothing goes on while the player has not answered.
  auto waiting = RunArenaScript(dir, "wait 3\nquit\n");
  ASSERT_EQ(waiting.exitCode, 0) << waiting.err;
  EXPECT_EQ(Summary(waiting)["scene"], "ZPrivacyPolicy");
  // onEnterGame is not in the list, as the player has not agreed yet.
  EXPECT_EQ(Methods(Summary(waiting)), (std::vector<std::string>{"onReady", "onAbPath"}));

  auto first = RunArenaScript(dir, "wait 0.5\nclick btnAgree\nwait 1.3\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Summary(first)["scene"], "ZPrivacyPolicy") << "the health advice is still up 1.3 s after the consent";
  EXPECT_EQ(Summary(first)["stored"]["Agree to the privacy policy"], "Agreed");

  // This run is meant to fail: its click finds no consent button, because the run before stored
  // the answer.
  auto menu = RunArenaScript(dir, "wait 0.5\nclick btnAgree\nwait 2.5\nquit\n");
  ASSERT_NE(menu.exitCode, 0) << "the second start shows no consent view";
  EXPECT_NE(menu.err.find("found no active control 'btnAgree'"), std::string::npos) << menu.err;

  auto second = RunArenaScript(dir, "wait 2\nquit\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  auto s = Summary(second);
  EXPECT_EQ(s["scene"], "charSelect");
  const auto methods = Methods(s);
  ASSERT_GE(methods.size(), 5u) << s.dump();
  // With the consent stored, onEnterGame and onChannelInfo come before onAbPath; on a first start
  // onAbPath comes before them. Only the first five are compared, so later commands do not matter,
  // and the size check above keeps begin() + 5 inside the list.
  EXPECT_EQ(std::vector<std::string>(methods.begin(), methods.begin() + 5),
            (std::vector<std::string>{"onReady", "onEnterGame", "onChannelInfo", "onAbPath", "onReqOperate"}));
  EXPECT_NE(ReadAll(dir.path() / "run.log").find("=======================Chinese"), std::string::npos);
}

// The whole road on an empty data folder: consent, health advice, the menu, and a native advert
// that the desktop host answers with its record and pictures.
TEST(StartUpCli, FromBuildIndexZeroThroughConsentAndHealthAdviceToTheMenusNativeAdvert) {
  TempDir dir;
  auto r = RunArenaScript(dir, "wait 0.5\nclick btnAgree\nwait 2.5\nclick btnNativeAd\nwait 0.5\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  EXPECT_EQ(s["scene"], "charSelect");
  EXPECT_EQ(s["stored"]["Agree to the privacy policy"], "Agreed");
  // The whole list is compared here, so one more command or a changed order fails the test.
  EXPECT_EQ(Methods(s), (std::vector<std::string>{"onReady", "onAbPath", "onEnterGame", "onChannelInfo", "onReqOperate",
                                                  "TestADShowNative", "reportAdShow"}));
  // Index 5 is TestADShowNative, right after the five commands of the start-up.
  EXPECT_EQ(s["host_commands"][5]["text"], "108");
  const std::string log = ReadAll(dir.path() / "run.log");
  EXPECT_NE(log.find("接受到调用命令================>"), std::string::npos);
  // The text searched for stops at the colon, so the server may use any port.
  EXPECT_NE(log.find("开始加载图片http://127.0.0.1:"), std::string::npos) << log;
}

TEST(StartUpCli, PolicyDetailsComeFromTheDesktopHostAndItsPolicyPageAnswersWithShowPP) {
  TempDir dir;
  auto r = RunArenaScript(dir, "wait 0.3\nclick btnPPDetails\nwait 0.2\nclick btnCloseDetails\nclick btnShowPP\nwait 0.2\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto methods = Methods(Summary(r));
  EXPECT_EQ(methods, (std::vector<std::string>{"onReady", "onAbPath", "YinSiZhengCeVal", "YinSiZhengCe"}));
  const std::string log = ReadAll(dir.path() / "run.log");
  // The message is expected: the start-up scene carries a ZPP and no ZPrivacyPolicy, so the host's
  // answer finds nobody to take it and the scene stays as it is.
  EXPECT_NE(log.find("callSHowPP: no ZPrivacyPolicy in the scene"), std::string::npos) << log;
  EXPECT_EQ(Summary(r)["scene"], "ZPrivacyPolicy");
}

TEST(LanguageCli, TheKeyRErasesTheStoreOnlyInDeveloperRuns) {
  for (bool developer : {false, true}) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "data");
    {
      // The inner block ends this Settings object before the program starts, so the two never have
      // settings.db open at the same time.
      engine::Settings earlier((dir.path() / "data" / "settings.db").string());
      earlier.SetInt("coin", 321);
      earlier.SetString("Agree to the privacy policy", "Agreed");
    }
    std::vector<std::string> extra{"--scene", "game"};
    if (developer) extra.push_back("--dev");
    auto r = RunArenaScript(dir, "wait 0.3\nkey r\nwait 0.2\nquit\n", extra);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto stored = Summary(r)["stored"];
    // The consent key shows whether the store was erased. The coin count is compared only in the
    // plain run, since after an erase the game can store a count of its own.
    EXPECT_EQ(stored.contains("Agree to the privacy policy"), !developer) << stored.dump();
    if (!developer) {
      EXPECT_EQ(stored["coin"], 321);
    }
  }
}

// --- the real scenes in this process ---

class Scenes : public ::testing::Test {
 protected:
  // The consent is stored before any scene loads, so the scenes behave as on a later start.
  // RegisterAll has to come before Load, which finds scenes by name. Each test gets its own
  // fixture and so its own world.
  Scenes() {
    world.screen() = {1280, 720};
    engine::EventSystem::Install(world);
    world.settings().SetString("Agree to the privacy policy", "Agreed");
    content::RegisterAll(world);
  }
  // The two frames can be enough for a scene to load the next one, so the active scene afterwards
  // need not be the one named.
  void Load(const char* name) {
    ASSERT_TRUE(world.scenes().LoadSceneNow(name));
    world.RunFrames(2, kFrame);
  }
  // Hidden objects count too, templates do not: a screen that is in the scene but not open still
  // gives 1.
  template <class T>
  size_t Count() {
    size_t n = 0;
    for (T* c : world.FindObjectsOfType<T>(true)) n += !c->gameObject().isTemplate();
    return n;
  }
  engine::World world;
};

TEST_F(Scenes, EachSceneCarriesItsPublisherScreensAndNoneThePassThroughPrivacyScreen) {
  Load("ZPrivacyPolicy");
  EXPECT_EQ(world.scenes().activeScene().buildIndex, 0);
  EXPECT_EQ(Count<game::ZPP>(), 1u);
  EXPECT_EQ(Count<game::ZPrivacyPolicy>(), 0u);
  EXPECT_EQ(Count<game::LanguageManager>(), 1u);
  // All the scenes load into one world, one after the other, so the language manager of the
  // start-up scene is still there when the next scene brings its own.
  for (const char* scene : {"Loading", "charSelect", "game"}) {
    Load(scene);
    EXPECT_EQ(Count<game::ZPrivacyPolicy>(), 0u) << scene;
    EXPECT_EQ(Count<game::ZPP>(), 0u) << scene;
    EXPECT_EQ(Count<game::LanguageManager>(), 1u) << scene << ": the first manager stays, the scene's own goes";
    // The loading scene may already have handed over to the menu it loads.
    const bool operations = world.scenes().activeScene().name != "Loading";
    EXPECT_EQ(Count<game::ZOperateFunction>(), operations ? 1u : 0u) << scene;
  }
}

TEST_F(Scenes, TheHostStartsOperationsInTheMenuAndThePlayScene) {
  for (const char* scene : {"charSelect", "game"}) {
    Load(scene);
    auto* operations = world.FindObjectOfType<game::ZOperateFunction>();
    ASSERT_NE(operations, nullptr) << scene;
    // The same name is posted twice on purpose: each post must start its own show, which makes
    // three children in the order of posting.
    world.host().Post("callAcceptOperate", "Random props");
    world.host().Post("callAcceptOperate", "Random props");
    world.host().Post("callAcceptOperate", "Lucky bag rain");
    world.RunFrames(3, kFrame);
    ASSERT_EQ(operations->transform().childCount(), 3) << scene;
    // This reference is good only while the show runs. After the 12 s below its object is gone, so
    // only the operations object is used from there on.
    engine::Transform& props = *operations->transform().GetChild(0);
    EXPECT_EQ(props.gameObject().name(), "Random props");
    EXPECT_EQ(operations->transform().GetChild(1)->gameObject().name(), "Random props");
    ASSERT_GT(props.childCount(), 0);
    const float startY = props.GetChild(0)->position().y;
    world.RunFor(0.5f, kFrame);
    EXPECT_LT(props.GetChild(0)->position().y, startY - 0.3f) << scene << ": the props drop";
    world.RunFor(12, kFrame);
    EXPECT_EQ(operations->transform().childCount(), 0) << scene << ": both shows end by themselves";
  }
}

// Every fixed text of the publisher's screens, the advert panels and the offer buttons goes
// through a language component and shows the run's language (Chinese here). Texts the run
// fills (the advert's title, source and action, the offer's price, the host's lines, the
// policy) and the marks on the close and play buttons are left out.
TEST_F(Scenes, EveryFixedPublisherTextFollowsTheRunsLanguage) {
  struct Place {
    const char* scene;
    std::vector<const char*> roots;
  } places[] = {
      {"ZPrivacyPolicy", {"ppView", "hdView", "PPDetails"}},
      {"charSelect", {"ADCanvasInfo", "ADCanvasIconInfo", "ZADMask", "btnFreeCoin", "btnNativeAd", "btnPrivacy"}},
      {"game", {"ADCanvasInfo", "ADCanvasIconInfo", "ZADMask", "btnTreasure"}},
  };
  const std::set<std::string> filledByTheRun{"AdTitle", "AdSourceText", "AdBtnText", "freeCoinText",
                                             "SCI_author", "SCI_number", "Content"};
  const std::set<std::string> marks{"X", ">"};
  for (const Place& place : places) {
    Load(place.scene);
    for (const char* root : place.roots) {
      engine::GameObject* top = nullptr;  // hidden views too
      // Goes through all rectangles, hidden ones included, since most of these views are closed
      // after loading. There is no break: if several objects share the name, the last one is
      // taken.
      for (auto* rect : world.FindObjectsOfType<engine::RectTransform>(true))
        if (rect->gameObject().name() == root && !rect->gameObject().isTemplate()) top = &rect->gameObject();
      ASSERT_NE(top, nullptr) << place.scene << ": " << root;
      std::vector<engine::Text*> labels;
      top->GetComponentsInChildren<engine::Text>(labels, true);
      int checked = 0;
      for (engine::Text* label : labels) {
        const std::string& name = label->gameObject().name();
        if (filledByTheRun.contains(name) || marks.contains(label->text)) continue;
        auto* words = label->gameObject().GetComponent<game::LanguageTextComponent>();
        // Only an empty label without a component is passed over. An empty one that has a
        // component fails the check further down.
        if (!words && label->text.empty()) continue;  // shows nothing
        // ASSERT, because the lines below use the pointer.
        ASSERT_NE(words, nullptr) << place.scene << ": " << root << "/" << name << " '" << label->text << "'";
        EXPECT_NE(words->ChineseText, words->EnglishText) << name;
        EXPECT_FALSE(label->text.empty()) << name;
        // Looks for the English text anywhere in the label, so a mix of both languages fails as
        // well. An empty EnglishText also fails, as find then returns 0 and not npos.
        EXPECT_EQ(label->text.find(words->EnglishText), std::string::npos) << name << " shows its English text";
        ++checked;
      }
      // Without this a root whose labels were all skipped would pass with nothing checked.
      EXPECT_GT(checked, 0) << place.scene << ": " << root;
    }
  }
}

}  // namespace
