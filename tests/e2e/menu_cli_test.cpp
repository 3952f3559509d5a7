// The scene flow through the `arena` program: from the start-up scene to the menu, a purchase,
// the play scene wearing it and back; the links of a headless run; the developer switch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "content/charselect_parts.h"
#include "content/registry.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace {

using cli_test::ProcessResult;
using cli_test::RunArena;
using cli_test::TempDir;

nlohmann::json Summary(const ProcessResult& r) {
  auto parsed = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << "stdout is not one JSON object:\n" << r.out << "\nstderr:\n" << r.err;
  return parsed;
}

ProcessResult RunScript(const TempDir& dir, const std::string& script, std::vector<std::string> extra = {},
                        const std::vector<std::string>& env = {}) {
  auto file = dir.Write("script.txt", script);
  std::vector<std::string> args{"--headless", "--data-dir", (dir.path() / "data").string(), "--script", file.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunArena(args, dir, env);
}

// A first start: the player accepts the privacy policy, the health advice shows for 1.5 s and the
// menu comes up behind the loading scene.
const std::string kAcceptAndReachTheMenu = "click btnAgree\nwait 2\n";

// The shop's buy path for the second hat: open the shop, hats, next, buy, back, play.
const std::string kBuySecondHatAndPlay =
    kAcceptAndReachTheMenu + "wait 0.5\nclick btnShop\nwait 0.3\nclick tab 0 1\nclick btnNextItem\nclick btnBuy\nwait 0.3\n"
    "click CharSelect/btnBack\nwait 0.2\nclick btnPlay\nwait 1\n";

TEST(MenuCli, FromTheStartUpSceneAPurchaseIsWornInThePlayScene) {
  TempDir dir;
  auto r = RunScript(dir, std::string(kBuySecondHatAndPlay) + "quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  EXPECT_EQ(s["scene"], "game");
  const int price = content::charselect::ItemPrice(0, 1);
  EXPECT_EQ(s["stored"]["S_0"], 1) << s.dump();
  EXPECT_EQ(s["stored"]["0_1"], 1);
  EXPECT_EQ(s["stored"]["coin"], 500 - price) << "the play scene saved the menu's count";
  EXPECT_EQ(s["coins_in_memory"], 500 - price);
  ASSERT_GE(s["host_commands"].size(), 5u);
  EXPECT_EQ(s["host_commands"][0], (nlohmann::json{{"method", "onReady"}, {"text", ""}})) << "once, from the start-up scene";
  EXPECT_EQ(s["host_commands"][1], (nlohmann::json{{"method", "onAbPath"}, {"text", ""}})) << "the package loader";
  EXPECT_EQ(s["host_commands"][2], (nlohmann::json{{"method", "onEnterGame"}, {"text", ""}}));
  EXPECT_EQ(s["host_commands"][3], (nlohmann::json{{"method", "onChannelInfo"}, {"text", ""}}));
  EXPECT_EQ(s["host_commands"][4], (nlohmann::json{{"method", "onReqOperate"}, {"text", "1"}}));
}

TEST(MenuCli, TheMenuButtonOfThePlaySceneLeadsBackToTheMenu) {
  TempDir dir;
  auto r = RunScript(dir, std::string(kBuySecondHatAndPlay) + "click btnMenu\nwait 0.5\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  EXPECT_EQ(s["scene"], "charSelect");
  EXPECT_EQ(s["stored"]["MenuStarts"], 2);
  EXPECT_EQ(s["host_commands"].size(), 6u) << "the receiver is ready once, the package loader asks once, the start-up "
                                                 "screen enters and asks for the channel, each menu start asks the host once";
}

// The same flow in this process, where the worn hat can be looked at.
TEST(MenuFlow, ThePlaySceneTargetWearsTheHatBoughtInTheMenu) {
  engine::World world;
  world.screen() = {1280, 720};
  engine::EventSystem::Install(world);
  content::RegisterAll(world);
  ASSERT_EQ(world.scenes().NameOf(0), "ZPrivacyPolicy");
  ASSERT_EQ(world.scenes().NameOf(1), "Loading");
  world.scenes().LoadSceneNow(world.scenes().NameOf(0));
  const float frame = 1.0f / 60.0f;
  auto click = [&](std::string_view name) {
    auto* control = engine::EventSystem::FindControl(world, name);
    ASSERT_NE(control, nullptr) << name;
    engine::EventSystem::Of(world)->Click(*control);
    world.RunFrames(2, frame);
  };
  click("btnAgree");
  world.RunFor(2, frame);
  ASSERT_EQ(world.scenes().activeScene().name, "charSelect");
  click("btnShop");
  click("tab 0");
  click("btnNextItem");
  click("btnBuy");
  click("CharSelect/btnBack");
  click("btnPlay");
  ASSERT_EQ(world.scenes().activeScene().name, "game");
  int shownPartyHats = 0, shownOtherHats = 0;
  world.ForEachObject([&](engine::GameObject& o) {
    if (o.isTemplate() || !o.activeInHierarchy()) return;
    shownPartyHats += o.name() == "party hat";
    shownOtherHats += o.name() == "top hat" || o.name() == "cap";
  });
  EXPECT_EQ(shownPartyHats, 1);
  EXPECT_EQ(shownOtherHats, 0);
}

TEST(MenuCli, HeadlessLinksAreRecordedAndNoOpenerStarts) {
  TempDir dir;
  // An opener that leaves a mark, first on the path: a headless run must never start it.
  auto bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  auto fake = bin / "xdg-open";
  std::ofstream(fake) << "#!/bin/sh\ntouch \"" << (dir.path() / "opened").string() << "\"\n";
  chmod(fake.c_str(), 0755);
  const char* path = std::getenv("PATH");
  auto r = RunScript(dir, kAcceptAndReachTheMenu + "wait 0.3\nclick btnFacebook\nclick btnMoreGames\nwait 0.5\nquit\n", {},
                     {"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  ASSERT_EQ(s["opened_links"].size(), 2u) << s.dump();
  EXPECT_EQ(s["opened_links"][0].get<std::string>().rfind("https://", 0), 0u);
  EXPECT_EQ(s["opened_links"][1].get<std::string>().rfind("market://search?q=pub:", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "opened"));
}

TEST(MenuCli, OnlyTheDeveloperSwitchOffersTheErasingButtons) {
  TempDir dir;
  auto plain = RunScript(dir, kAcceptAndReachTheMenu + "wait 0.3\nclick btnAddMoreMoney\nquit\n");
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_NE(plain.err.find("found no active control 'btnAddMoreMoney'"), std::string::npos) << plain.err;

  TempDir devDir;
  auto dev = RunScript(devDir, kAcceptAndReachTheMenu + "wait 0.3\nclick btnAddMoreMoney\nwait 0.1\nquit\n", {"--dev"});
  ASSERT_EQ(dev.exitCode, 0) << dev.err;
  EXPECT_EQ(Summary(dev)["stored"]["coin"], 100500);
}

TEST(MenuCli, TheKeyROfTheLoadingSceneErasesOnlyInDeveloperRuns) {
  for (bool developer : {false, true}) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "data");
    {
      engine::Settings earlier((dir.path() / "data" / "settings.db").string());
      earlier.SetInt("coin", 321);
    }
    // The loading scene is up for the frames right after the start-up scene.
    std::vector<std::string> extra{"--scene", "Loading"};
    if (developer) extra.push_back("--dev");
    auto r = RunScript(dir, "key r\nwait 0.5\nquit\n", extra);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = Summary(r);
    EXPECT_EQ(s["scene"], "charSelect");
    EXPECT_EQ(s["stored"]["coin"], developer ? 500 : 321) << "developer " << developer;
    // The loader and the language manager both listen for R there: one press, one erase.
    size_t erases = 0;
    for (size_t at = r.err.find("已清除数据"); at != std::string::npos; at = r.err.find("已清除数据", at + 1)) ++erases;
    EXPECT_EQ(erases, developer ? 1u : 0u) << r.err;
  }
}

}  // namespace
