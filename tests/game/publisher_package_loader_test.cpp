// The start-up content-package loader: the host's path list, loading in order with a filling
// progress bar, the scene that follows, and every way a list or a package can be bad.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/charselect_scene.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/packages/content_package.h"
#include "engine/packages/package_cache.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/LoadFromFileExample.h"
#include "game/publisher/ZPP.h"
#include "game/publisher/base64.h"
#include "support/http_test_server.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Builds a package with a single entry in memory. The error text is dropped, so a failed write
// would only show up in the test that uses the bytes.
Bytes PackageOf(const std::string& entry, std::string_view text) {
  std::string error;
  return engine::WriteContentPackage(std::vector<engine::PackageEntry>{{entry, Bytes(text.begin(), text.end())}}, error);
}

// A 3 by 2 red PNG.
constexpr const char* kSmallPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=";

// Going through the JSON library escapes any special characters in the paths, and an empty vector
// becomes "[]".
std::string JsonList(const std::vector<std::string>& paths) { return nlohmann::json(paths).dump(); }

// A folder of the test's own for packages and the cache, and the world that uses them.
class WithFolder : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so tests running in parallel processes
  // do not share files. Anything left from an earlier run is removed first, since an old cache
  // would change the fetch counts.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("arena-loader-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The world goes first, so its package cache is no longer using the folder when it is deleted.
  // The error_code overload reports a failed removal without throwing.
  void TearDown() override {
    world.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Looks the cache up in the current world. Replacing the world replaces the cache too, so do not
  // keep the returned reference across such a change.
  engine::PackageCache& Cache() { return engine::PackageCache::Of(*world); }
  // The stream is a temporary: it is flushed and closed at the end of its statement, so the file
  // is complete before the path is returned.
  std::string Write(const char* name, const Bytes& bytes) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  std::string Package(const char* name, const std::string& entry, std::string_view text) {
    return Write(name, PackageOf(entry, text));
  }
  // Only posts the list. Nothing happens until the test steps some frames, so a Run call has to
  // follow.
  void HostSends(std::string_view text) { world->host().Post("callAbPath", text); }

  fs::path dir;
  // Declared before the world, so the capture is already running while a world is built and
  // records the lines logged during start-up.
  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
};

// A start-up scene with the receiver, a bar and the loader, and the scene it leads to.
class Loader : public WithFolder {
 protected:
  // The base set-up has to run first, because Open places the cache inside the folder it creates.
  void SetUp() override {
    WithFolder::SetUp();
    Open();
  }
  // Starts the program afresh over the same cache folder. Calling it again in a test acts like a
  // restart: the world, its objects and its fetch count are new, while files cached on disk
  // remain. The old world is dropped before the new one opens the folder.
  void Open() {
    world.reset();
    world = std::make_unique<engine::World>();
    engine::PackageCache::Install(*world, (dir / "cache").string());
    world->scenes().Register("start", 0, [](engine::World& w) {
      // The scope stays open while the bar and the next scene's name are assigned, so the loader
      // does not start with those fields unset.
      engine::World::BuildScope scope(w);
      w.CreateObject("ClientIdeMessage").AddComponent<game::ClientIdeMessage>();
      auto& bar = w.CreateObject("LodingImage").AddComponent<engine::Image>();
      bar.type = engine::Image::Type::Filled;
      bar.SetFillAmount(0);
      auto& loader = w.CreateObject("LoadFromFileExample").AddComponent<game::LoadFromFileExample>();
      loader.LodingImage = &bar;
      loader.sceneName = "next";
    });
    world->scenes().Register("next", 1, [](engine::World& w) { w.CreateObject("next scene"); });
    world->scenes().LoadSceneNow("start");
    world->Step(1.0f / 60);
  }
  // Runs frames (with a little real time for the cache's file thread), noting the bar's fill.
  void Run(int frames = 120) {
    // Once the start scene has been left there is no bar, so recording stops by itself. The
    // recorded fills are not cleared by Open and keep growing over several runs in one test.
    for (int i = 0; i < frames; ++i) {
      world->Step(1.0f / 60);
      if (auto* bar = Bar()) fills.push_back(bar->fillAmount());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  engine::Image* Bar() {
    engine::GameObject* o = world->Find("LodingImage");
    return o ? o->GetComponent<engine::Image>() : nullptr;
  }
  // Returns null after the start scene has gone, so tests that dereference it do so while that
  // scene is still active.
  game::LoadFromFileExample* TheLoader() {
    engine::GameObject* o = world->Find("LoadFromFileExample");
    return o ? o->GetComponent<game::LoadFromFileExample>() : nullptr;
  }
  std::string Scene() { return world->scenes().activeScene().name; }
  // Compares with a small tolerance, since the fill is a float that is reached through gradual
  // steps.
  bool Saw(float fill) {
    return std::any_of(fills.begin(), fills.end(), [&](float f) { return std::abs(f - fill) < 1e-4f; });
  }

  std::vector<float> fills;
};

// The first request went out during set-up. Switching the loader's object off and on enables it a
// second time, and the count must still be one.
TEST_F(Loader, AsksTheHostOnceForThePathsWhenFirstEnabled) {
  EXPECT_TRUE(log.Contains("加载AB包"));
  const auto& sent = world->host().commands();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& c) { return c.method == "onAbPath"; }), 1);
  EXPECT_TRUE(log.Contains("<color=#fbff00> ============== Cell: onAbPath , parame:  ============ </color>"));
  engine::GameObject& loader = TheLoader()->gameObject();
  loader.SetActive(false);
  loader.SetActive(true);
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& c) { return c.method == "onAbPath"; }), 1);
}

// An empty list does not count as a finished load: there is no completion line, no scene change
// and no movement of the bar.
TEST_F(Loader, AnEmptyListIsIgnored) {
  HostSends("[]");
  Run(30);
  EXPECT_EQ(Scene(), "start");
  EXPECT_TRUE(TheLoader()->PathArr.empty());
  EXPECT_FALSE(log.Contains("AB包加载完成"));
  EXPECT_EQ(Bar()->fillAmount(), 0.0f);
}

TEST_F(Loader, TwoGoodPackagesLoadInOrderWithProgressAndThenTheScene) {
  const std::string a = Package("a.cpkg", "title", "first");
  const std::string b = Package("b.cpkg", "title", "second");
  HostSends(JsonList({a, b}));
  // One frame is enough to receive the list. PathArr has to be checked here, because after the
  // full run the scene has changed and the loader no longer exists.
  Run(1);
  EXPECT_EQ(TheLoader()->PathArr, (std::vector<std::string>{a, b}));
  Run();
  EXPECT_EQ(Scene(), "next");
  EXPECT_TRUE(log.Contains("AB包加载完成"));
  EXPECT_EQ(Cache().loaded(), (std::vector<std::string>{a, b}));
  auto title = Cache().FindEntry("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(std::string(title->begin(), title->end()), "second");  // the later package's entry
  // With two packages, the first one done means 1 / 2 = 0.5. The checks below also require that
  // the fill never goes back and passes through values under 0.5 on the way.
  EXPECT_TRUE(Saw(0.5f));
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](float f) { return f > 0 && f < 0.5f; }));  // it moves, not jumps
}

// The empty path is the first of two entries, so skipping it still brings the bar to 1 / 2 = 0.5.
// It does not appear among the loaded packages.
TEST_F(Loader, AnEmptyPathIsSkippedAndCountsTowardsProgress) {
  const std::string a = Package("a.cpkg", "title", "first");
  HostSends(JsonList({"", a}));
  Run();
  EXPECT_EQ(Scene(), "next");
  EXPECT_EQ(Cache().loaded(), std::vector<std::string>{a});
  EXPECT_TRUE(Saw(0.5f));
}

TEST_F(Loader, AMissingOrDamagedPackageLogsItsErrorAndLoadsNoScene) {
  const std::string good = Package("good.cpkg", "title", "first");
  Bytes damaged = PackageOf("title", "second");
  // Cutting off the last two bytes leaves a file that exists and can be opened but is incomplete,
  // unlike the missing file in the other round.
  damaged.resize(damaged.size() - 2);
  const fs::path bad = dir / "cut.cpkg";
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  const std::string missing = (dir / "missing.cpkg").string();
  for (const std::string& failing : {missing, bad.string()}) {
    // Each round gets a new world and an empty log, so the second round cannot pass on messages or
    // state from the first.
    Open();
    log.Clear();
    HostSends(JsonList({failing, good}));
    Run();
    EXPECT_EQ(Scene(), "start") << failing;
    EXPECT_FALSE(log.Contains("AB包加载完成"));
    // Only the start of the line is compared, because the reason after the colon differs between a
    // missing file and a damaged one.
    const std::string error = "package '" + failing + "' version 1: ";
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [&](const engine::LogLine& l) { return l.text.starts_with(error); }))
        << failing;
    EXPECT_TRUE(Cache().loaded().empty());  // the loading ended at the failing package
  }
}

TEST_F(Loader, ASecondRunIsServedFromTheCache) {
  const std::string a = Package("a.cpkg", "title", "first");
  HostSends(JsonList({a}));
  Run();
  ASSERT_EQ(Scene(), "next");
  EXPECT_EQ(Cache().fetches(), 1);
  // With the source file deleted, the second run can only succeed from the cached copy. The zero
  // fetches checked below are counted by the new world's cache, not carried over from the first
  // run.
  fs::remove(a);
  Open();
  HostSends(JsonList({a}));
  Run();
  EXPECT_EQ(Scene(), "next");
  EXPECT_EQ(Cache().fetches(), 0);
  EXPECT_TRUE(Cache().FindEntry("title"));
}

// Three stages share one server and one cache folder: a 404 at the head of the list stops the
// loading before the good package, then the good package loads alone with one fetch, then it loads
// again without any.
TEST_F(Loader, PackagesOverHttpLoadAFailingOneLogsItsErrorAndTheSecondRunNeedsNoServer) {
  testnet::HttpTestServer server;
  ASSERT_TRUE(server.running());
  const Bytes package = PackageOf("title", "from the web");
  server.Serve("/a.cpkg", testnet::Route::Ok("application/octet-stream", std::string(package.begin(), package.end())));
  server.Serve("/missing.cpkg", testnet::Route::Status(404, "not here"));

  HostSends(JsonList({server.Url("/missing.cpkg"), server.Url("/a.cpkg")}));
  Run();
  EXPECT_EQ(Scene(), "start");
  EXPECT_TRUE(log.Contains("package '" + server.Url("/missing.cpkg") + "' version 1: the server answered HTTP 404"));
  EXPECT_TRUE(Cache().loaded().empty());

  Open();
  HostSends(JsonList({server.Url("/a.cpkg")}));
  Run();
  ASSERT_EQ(Scene(), "next");
  EXPECT_EQ(Cache().fetches(), 1);

  // The route now answers 404, so if the loader asked the server again the third run would fail
  // instead of reaching the next scene.
  server.Serve("/a.cpkg", testnet::Route::Status(404, "gone"));
  Open();
  HostSends(JsonList({server.Url("/a.cpkg")}));
  Run();
  EXPECT_EQ(Scene(), "next");
  EXPECT_EQ(Cache().fetches(), 0);
  auto title = Cache().FindEntry("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(std::string(title->begin(), title->end()), "from the web");
}

// Entry 1 is a real picture, entry 2 holds three bytes that are no image, and entry 4 follows a
// gap at 3. Only the first may become a default picture, and its width of 3 confirms which one it
// is.
TEST_F(Loader, PicturesInAPackageBecomeTheReceiversDefaultPictures) {
  const Bytes png = *game::DecodeBase64(kSmallPng, 1000);
  std::string error;
  const Bytes pictures = engine::WriteContentPackage(
      std::vector<engine::PackageEntry>{{"customizeImg1.png", png},
                                        {"customizeImg2.png", Bytes{1, 2, 3}},  // no picture
                                        {"customizeImg4.png", png}},            // after a gap
      error);
  HostSends(JsonList({Write("pictures.cpkg", pictures)}));
  Run();
  ASSERT_EQ(Scene(), "next");
  const auto& defaults = game::ClientIdeMessage::Instance(*world)->customizeImgArr;
  ASSERT_EQ(defaults.size(), 1u);
  ASSERT_TRUE(defaults[0].texture);
  EXPECT_EQ(defaults[0].texture->width(), 3);
  EXPECT_TRUE(log.Contains("customizeImg4.png comes without the pictures before it"));
}

// The four texts fail in different ways: an unclosed array, an object instead of an array, numbers
// instead of texts, and no JSON at all. All go to the same world, so the good list at the end also
// shows that bad ones do not use up the callback.
TEST_F(Loader, ABadListIsLoggedAndChangesNothing) {
  const std::string a = Package("a.cpkg", "title", "first");
  for (const char* text : {"[\"a\"", "{\"path\":\"a\"}", "[1,2]", "not json"}) {
    log.Clear();
    HostSends(text);
    Run(5);
    EXPECT_TRUE(log.Contains("path list is no JSON array of texts")) << text;
    EXPECT_TRUE(TheLoader()->PathArr.empty());
    EXPECT_EQ(Scene(), "start");
  }
  HostSends(JsonList({a}));  // the callback still waits for a good list
  Run();
  EXPECT_EQ(Scene(), "next");
}

// The real start-up scene: the privacy screen and the package loader both lead out of it. The
// scene moves on once, after the consent and the health advice and after the packages.
class StartUpWithPackages : public WithFolder {
 protected:
  // Builds the start-up scene with or without a stored consent. The setting is written before the
  // scene loads, so the scene finds it from its first moment. Call this before any other helper,
  // since there is no world until then.
  void Start(bool agreed) {
    world = std::make_unique<engine::World>();
    world->screen() = {1280, 720};
    engine::EventSystem::Install(*world);
    engine::PackageCache::Install(*world, (dir / "cache").string());
    if (agreed) world->settings().SetString("Agree to the privacy policy", "Agreed");
    content::RegisterStartupScenes(*world);
    // The listener writes into this fixture's list. That is sound because TearDown drops the world
    // before the fixture's members are destroyed.
    world->scenes().AddLoadedListener([this](const engine::SceneInfo& scene) { loads.push_back(scene.name); });
    ASSERT_TRUE(world->scenes().LoadSceneNow("ZPrivacyPolicy"));
    // Drops the load of the start-up scene itself, so the list holds only the scenes that come
    // after it.
    loads.clear();
  }
  // Game time, with a little real time a frame for the cache's file thread and the server.
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.4 s becomes 84 frames, and a single 1/60 s step
    // stays one frame even if the float product falls just under 1.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      world->Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Frames until the start-up scene has gone, for at most `realSeconds`.
  void RunUntilTheSceneMoves(double realSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (BuildIndex() == 0 && std::chrono::steady_clock::now() < end) Run(1.0f / 60);
  }
  int BuildIndex() { return world->scenes().activeScene().buildIndex; }
  // Returns false when no control has that name, so a test can assert on it instead of failing
  // later for an unclear reason.
  bool Click(std::string_view name) {
    auto* control = engine::EventSystem::FindControl(*world, name);
    if (!control) return false;
    engine::EventSystem::Of(*world)->Click(*control);
    return true;
  }

  std::vector<std::string> loads;
};

// The packages finish during the first 3 s, yet the scene must stay because there is no consent.
// After the click it still holds at 1.4 s and has moved by 1.6 s. The last half second shows that
// no second load follows.
TEST_F(StartUpWithPackages, PackagesInBeforeTheConsentLeaveTheConsentViewUp) {
  Start(false);
  HostSends(JsonList({Package("a.cpkg", "title", "first")}));
  Run(3);
  EXPECT_TRUE(log.Contains("AB包加载完成"));
  EXPECT_EQ(BuildIndex(), 0) << "the player has not answered yet";
  EXPECT_TRUE(loads.empty());
  ASSERT_TRUE(Click("btnAgree"));
  Run(1.4f);
  EXPECT_EQ(BuildIndex(), 0) << "the health advice keeps its 1.5 s";
  Run(0.2f);
  EXPECT_EQ(BuildIndex(), 1);
  Run(0.5f);
  EXPECT_EQ(loads, std::vector<std::string>{"Loading"});
}

TEST_F(StartUpWithPackages, TheHealthAdviceWaitsForPackagesStillOnTheirWay) {
  testnet::HttpTestServer server;
  ASSERT_TRUE(server.running());
  const Bytes package = PackageOf("title", "slow");
  // The 0.6 s delay is real time, while 1.6 s of game time is 96 frames with about a millisecond
  // of sleep each. The health advice is therefore over well before the package arrives.
  server.Serve("/slow.cpkg", testnet::Route::Slow("application/octet-stream", std::string(package.begin(), package.end()), 0.6));
  Start(true);
  HostSends(JsonList({server.Url("/slow.cpkg")}));
  Run(1.6f);
  // Guards the premise of the test: if the package were already in, the next check would say
  // nothing about waiting.
  ASSERT_TRUE(Cache().loaded().empty()) << "the answer is slower than the health advice";
  EXPECT_EQ(BuildIndex(), 0) << "the package is still on its way";
  RunUntilTheSceneMoves(10);
  EXPECT_EQ(BuildIndex(), 1);
  EXPECT_EQ(Cache().loaded(), std::vector<std::string>{server.Url("/slow.cpkg")}) << "in before the scene moved";
  Run(0.5f);
  EXPECT_EQ(loads, std::vector<std::string>{"Loading"});
}

// A failed load must release the screen just as a finished one does, otherwise the player would be
// stuck at start-up. The completion line stays absent, which shows that the scene moved without
// the package.
TEST_F(StartUpWithPackages, AFailingPackageStillLetsTheScreenMoveOn) {
  Start(true);
  HostSends(JsonList({(dir / "missing.cpkg").string()}));
  RunUntilTheSceneMoves(10);
  EXPECT_EQ(BuildIndex(), 1);
  EXPECT_FALSE(log.Contains("AB包加载完成"));
  Run(0.5f);
  EXPECT_EQ(loads, std::vector<std::string>{"Loading"});
}

TEST_F(StartUpWithPackages, APathListAfterTheScreenHasGoneChangesNothing) {
  Start(true);
  // No list has been sent yet, so nothing holds the screen back and it moves on once the health
  // advice is over.
  Run(1.6f);
  ASSERT_EQ(BuildIndex(), 1);
  HostSends(JsonList({Package("late.cpkg", "title", "late")}));
  Run(1);
  EXPECT_EQ(loads, std::vector<std::string>{"Loading"});
  // The late package is a valid file, so an empty list here means that it was never loaded, not
  // that loading it failed.
  EXPECT_TRUE(Cache().loaded().empty());
}

}  // namespace
