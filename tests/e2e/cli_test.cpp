// The `arena` command line from the outside: options, scripts, and the summary of a run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "content/registry.h"
#include "engine/core/settings.h"
#include "engine/ui/rect_transform.h"

namespace cli_test {
namespace {

// Each test gets a fixture of its own and so a fresh folder. The script, the captured output and
// the store all sit in it, and several runs within one test share the same store.
class ArenaCli : public ::testing::Test {
 protected:
  // Runs headless with a script written from `lines`, the store in the test's own folder.
  ProcessResult RunScript(const std::string& lines, std::vector<std::string> extra = {}) {
    auto script = dir_.Write("run.txt", lines);
    std::vector<std::string> args{"--headless", "--data-dir", (dir_.path() / "data").string(), "--script",
                                  script.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunArena(args, dir_);
  }
  static nlohmann::json Summary(const ProcessResult& r) {
    // The last argument turns parse exceptions off: bad text gives a discarded value, which the
    // next line reports together with both streams. The whole of stdout has to be one JSON value,
    // so a stray line printed before or after the summary fails here too.
    auto parsed = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "stdout is not one JSON object:\n" << r.out << "\nstderr:\n" << r.err;
    return parsed;
  }

  TempDir dir_;
};

TEST_F(ArenaCli, HeadlessRunPrintsTheSummaryWithEveryKey) {
  auto r = RunScript("click btnAgree\nwait 2\nquit\n");  // a first start: consent, health advice, menu
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  ASSERT_TRUE(s.is_object());
  // Presence is checked before the indexing below: operator[] on a non-const object adds a missing
  // key as null, which would hide that it was absent.
  for (const char* key : {"scene", "frames", "game_time", "coins_in_memory", "stored", "objects_alive", "host_commands"})
    EXPECT_TRUE(s.contains(key)) << key;
  EXPECT_EQ(s["scene"], "charSelect");  // the start-up scene goes on to the menu
  EXPECT_TRUE(s["stored"].is_object());
  EXPECT_TRUE(s["host_commands"].is_array());
  EXPECT_EQ(s["coins_in_memory"], 500);  // the menu manager's count: the starting grant
  EXPECT_GT(s["objects_alive"].get<int>(), 0);
}

// The script starts after the first frame; headless frames are 1/60 s of game time.
TEST_F(ArenaCli, WaitLetsGameTimePassAtSixtyFramesASecond) {
  // One frame runs before the script, so waiting t seconds ends the run after 1 + 60t frames: 0.5
  // and 1.5 give 1 + 30 + 90 = 121. A quit adds no frame of its own.
  struct Case {
    std::string script;
    int frames;
  } cases[] = {
      {"quit\n", 1},
      {"wait 0\nquit\n", 1},
      {"wait 1\n", 61},  // the end of the script ends the run
      {"wait 0.5\nwait 1.5\nquit\n", 121},
      {"# comment\n\n  wait 2   \nquit\nwait 5\n", 121},  // nothing after quit runs
  };
  for (const Case& c : cases) {
    auto r = RunScript(c.script);
    ASSERT_EQ(r.exitCode, 0) << c.script << r.err;
    auto s = Summary(r);
    EXPECT_EQ(s["frames"].get<int>(), c.frames) << c.script;
    // 121 frames must give about 2.01667 s; the tolerance leaves room for the rounding of many
    // small steps, but not for a whole frame of 0.01667 s.
    EXPECT_NEAR(s["game_time"].get<double>(), c.frames / 60.0, 1e-4) << c.script;
  }
}

// One frame is enough here: the run opens the named scene directly, without the consent step of a
// first start.
TEST_F(ArenaCli, SceneOptionPicksTheScene) {
  auto r = RunScript("quit\n", {"--scene", "engine-demo"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Summary(r)["scene"], "engine-demo");
}

TEST_F(ArenaCli, SummaryListsEveryStoredSetting) {
  {
    // The store must be closed again before the program starts, hence the inner block. Left open,
    // it would make the child a second game on the folder, which saves nothing, and the coin entry
    // expected below would be missing.
    engine::Settings store((dir_.path() / "data" / "settings.db").string());
    ASSERT_TRUE(store.persistent());
    store.SetInt("coinCount", 1234);
    // Quotes, braces and non-ASCII characters check that the text is escaped for JSON and comes
    // back unchanged.
    store.SetString("channel", "{\"c\": \"支付\"}");
  }
  auto r = RunScript("quit\n", {"--scene", "game"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto stored = Summary(r)["stored"];
  // The play scene stores its coin count when the game quits.
  EXPECT_EQ(stored.size(), 3u);
  // The run goes straight to the play scene, so the menu's starting grant of 500 is not in this
  // count. The similar key coinCount is a separate setting and has to keep its value.
  EXPECT_EQ(stored["coin"], 0);
  EXPECT_EQ(stored["coinCount"], 1234);
  EXPECT_EQ(stored["channel"], "{\"c\": \"支付\"}");
}

// A second game on the same data folder is told, shows the stored progress and writes nothing.
TEST_F(ArenaCli, ASecondGameOnTheSameDataFolderRunsWithoutSaving) {
  // This store stays open to the end of the test; that is what makes the child the second game on
  // the folder.
  engine::Settings first((dir_.path() / "data" / "settings.db").string());
  ASSERT_EQ(first.status(), engine::StoreStatus::Saving);
  first.SetInt("coin", 4321);
  first.SetString("Agree to the privacy policy", "Agreed");  // that player went past the consent
  // The child is another process and sees only what is in the file, so the coins and the consent
  // must be written out before it starts.
  ASSERT_TRUE(first.Flush());
  // With the consent stored no click is needed; the wait gives the start-up scene time to go on to
  // the menu, whose manager holds the coin count.
  auto r = RunScript("wait 6\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("another game"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
  EXPECT_EQ(Summary(r)["coins_in_memory"], 4321);
  // The first game must still be able to save after the second one has come and gone.
  first.SetInt("atkObj1", 1);
  ASSERT_TRUE(first.Flush());
  // Read-only access lets another store object look at the file while `first` still holds it, so
  // the values compared come from the disk and not from the memory of `first`.
  engine::Settings::Options readOnly;
  readOnly.readOnly = true;
  engine::Settings look((dir_.path() / "data" / "settings.db").string(), readOnly);
  EXPECT_EQ(look.GetInt("coin"), 4321);
  EXPECT_EQ(look.GetInt("atkObj1"), 1);
}

// A stored text that is not UTF-8 (a damaged store) still gives a readable summary.
TEST_F(ArenaCli, SummaryStaysValidJsonWithBrokenStoredText) {
  {
    // The bytes ff and fe cannot occur in UTF-8, and nlohmann's dump throws on such text by
    // default, so the summary has to treat them specially to be printed at all.
    engine::Settings store((dir_.path() / "data" / "settings.db").string());
    store.SetString("broken", "ok\xff\xfe");
  }
  auto r = RunScript("quit\n", {"--scene", "engine-demo"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto stored = Summary(r)["stored"];
  ASSERT_TRUE(stored.contains("broken")) << r.out;
  // Only the intact beginning is compared, which leaves open how the two bad bytes are shown.
  EXPECT_EQ(stored["broken"].get<std::string>().substr(0, 2), "ok");
}

TEST_F(ArenaCli, WithoutDataDirTheStoreIsInTheUsersDataFolder) {
  auto script = dir_.Write("run.txt", "quit\n");
  auto xdg = dir_.path() / "xdg";
  // RunScript would pass --data-dir, so the program is run directly. XDG_DATA_HOME points into the
  // test's folder, which checks the default place without touching the data of the user who runs
  // the tests.
  auto r = RunArena({"--headless", "--script", script.string()}, dir_, {"XDG_DATA_HOME=" + xdg.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(xdg / "arena" / "settings.db"));
}

// The demo answers each host message with a host command of the same name and text.
TEST_F(ArenaCli, HostMessagesAreDeliveredAndCommandsListedInOrder) {
  // The text is whatever follows the method's name, kept as it is: the two blanks before `tail`
  // must survive, and `first` gets an empty text. The third message is followed at once by quit
  // and still has to be answered.
  auto r = RunScript("host first\nhost second {\"a\": [1, 2]}  tail\nwait 0.1\nhost third x\nquit\n",
                     {"--scene", "engine-demo"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto commands = Summary(r)["host_commands"];
  ASSERT_EQ(commands.size(), 3u) << commands.dump();
  EXPECT_EQ(commands[0], (nlohmann::json{{"method", "first"}, {"text", ""}}));
  EXPECT_EQ(commands[1], (nlohmann::json{{"method", "second"}, {"text", "{\"a\": [1, 2]}  tail"}}));
  EXPECT_EQ(commands[2], (nlohmann::json{{"method", "third"}, {"text", "x"}}));
}

TEST_F(ArenaCli, LogOptionWritesTheLogToTheFile) {
  auto log = dir_.path() / "run.log";
  auto r = RunScript("quit\n", {"--scene", "engine-demo", "--log", log.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A loose check on purpose of wording: the scene's name has to appear somewhere in the log, in
  // whatever line.
  EXPECT_NE(ReadAll(log).find("engine-demo"), std::string::npos);
}

// Every mistake in a script is found before the run starts: no summary, the line named.
TEST_F(ArenaCli, BadScriptsFailBeforeTheRunNamingTheLine) {
  struct Case {
    std::string script;
    std::string expected;
  } cases[] = {
      {"wait 1\njump 3\n", "line 2: unknown command 'jump'"},
      {"\n# x\nWAIT 1\n", "line 3: unknown command 'WAIT'"},
      {"wait\n", "line 1: wait"},
      {"wait -1\n", "line 1: wait"},
      {"wait soon\n", "line 1: wait"},
      {"wait 1 2\n", "line 1: wait"},
      {"quit\ntap 0.5\n", "line 2: tap"},
      {"down 1.5 0\n", "line 1: down"},
      {"move 0.5 -0.1\n", "line 1: move"},
      {"up a b\n", "line 1: up"},
      {"click\n", "line 1: click"},
      {"click Play 0\n", "line 1: click"},
      {"click Menu//Play\n", "line 1: click"},
      {"key\n", "line 1: key"},
      {"key nosuchkey\n", "line 1: key"},
      {"host\n", "line 1: host"},
      {"screenshot shot.jpg\n", "line 1: screenshot"},
      {"wait 1\nquit now\n", "line 2: quit"},
      {"wait 1\nscreenshot shot.png\n", "line 2: screenshot needs a window run"},  // headless
  };
  for (const Case& c : cases) {
    auto r = RunScript(c.script);
    // Code 2 stands for a refusal before the run, as opposed to 1 for a run that started and then
    // failed. The empty stdout confirms that no summary was printed.
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_TRUE(r.out.empty()) << c.script << r.out;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.script << "\nstderr: " << r.err;
  }
}

// Valid scripts get past the check: the run happens and prints its summary.
TEST_F(ArenaCli, ValidScriptsStartTheRun) {
  // The taps at 0 0 and 1 1 show that both ends of the range are valid. The fourth script begins
  // with a UTF-8 byte order mark and ends its lines with CR LF, and the check has to accept both.
  for (std::string script : {"key r\nkey space\nkey f3\n", "tap 0 0\ntap 1 1\ndown 0.5 0.5\nmove 0.6 0.5\nup 0.6 0.5\n",
                             "host onAd\n", "\xEF\xBB\xBFwait 0.1\r\nquit\r\n", "click Canvas/Play Button 2\n"}) {
    auto r = RunScript(script);
    // Only code 2 is ruled out: a well-formed click may still find no such control in the scene
    // and end the run with 1, which prints a summary as well.
    EXPECT_NE(r.exitCode, 2) << script << r.err;
    EXPECT_TRUE(Summary(r).is_object()) << script;
  }
}

// Where a control of the demo's panel sits, as fractions of a screen of that size.
engine::Vec2 DemoControlAt(std::string_view path, float alongX = 0.5f, int width = 1280, int height = 720) {
  // The demo is built in the test's own process at the wanted size, so the tap positions follow
  // the real layout and need no change when the panel moves.
  engine::World world;
  world.screen() = {width, height};
  content::RegisterAll(world);
  EXPECT_TRUE(world.scenes().LoadSceneNow("engine-demo"));
  engine::Transform* t = world.Find("Canvas")->transform().Find(path);
  EXPECT_NE(t, nullptr) << path;
  engine::UiRect r = t ? t->gameObject().GetComponent<engine::RectTransform>()->screenRect() : engine::UiRect{};
  // The height is the control's middle; alongX picks the place across it. A control at x 320 with
  // width 640 and alongX 0.5 gives (320 + 320) / 1280 = 0.5.
  return {(r.x + r.width * alongX) / static_cast<float>(width), (r.y + r.height / 2) / static_cast<float>(height)};
}

// std::to_string writes six decimals; the rounding of at most 0.0000005 is 0.00064 pixels on a
// width of 1280.
std::string Tap(engine::Vec2 at) { return "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n"; }

// The demo's button steps its slider (5 of 10 at the start); the summary shows the demo's state.
TEST_F(ArenaCli, ClicksAndTapsReachTheControls) {
  // Each button click adds 1 to the slider, so three clicks take it from 5 to 8. That case names
  // the same button by parent, by number and by full path. A tap on the slider sets it by position
  // and counts no click. The size in a case must match the one given to DemoControlAt, or the tap
  // lands elsewhere.
  struct Case {
    std::string script;
    int clicks;
    float slider;
    std::string size = "1280x720";
  } cases[] = {
      {"click Button\n", 1, 6},
      {"click Panel/Button\nclick Button 1\nclick Canvas/Panel/Button\n", 3, 8},
      {Tap(DemoControlAt("Panel/Button")), 1, 6},
      {Tap(DemoControlAt("Panel/Slider", 0.95f)), 0, 9},
      {Tap({0.3f, 0.6f}), 0, 5},  // the floor: no control
      {"down 0.3 0.6\nmove 0.5 0.6\nup 0.5 0.6\n", 0, 5},
      // Another screen shape moves the panel; the tap follows --size.
      {Tap(DemoControlAt("Panel/Slider", 0.25f, 1024, 768)), 0, 2, "1024x768"},
      {Tap(DemoControlAt("Panel/Button", 0.5f, 1024, 768)), 1, 6, "1024x768"},
  };
  for (const Case& c : cases) {
    // The added wait lets six more frames pass after the last input, so that the controls can
    // react before the summary is taken.
    auto r = RunScript(c.script + "wait 0.1\n", {"--scene", "engine-demo", "--size", c.size});
    ASSERT_EQ(r.exitCode, 0) << c.script << r.err;
    auto demo = Summary(r)["engine_demo"];
    EXPECT_EQ(demo["clicks"], c.clicks) << c.script;
    EXPECT_EQ(demo["slider"], c.slider) << c.script;
  }
}

// A click on a control that is not there ends the run: the summary is still printed.
TEST_F(ArenaCli, ClickWithoutSuchControlFailsNamingTheLine) {
  // A path has to name each level: the button hangs under Panel, so `Canvas/Button` finds nothing.
  // The number after a name counts from 1, so 2 asks for a second button, which the demo lacks.
  struct Case {
    std::string script;
    std::string expected;
  } cases[] = {
      {"wait 0.1\nclick Nothing\nclick Button\n", "line 2: click found no active control 'Nothing'"},
      {"click Canvas/Button\n", "line 1: click found no active control 'Canvas/Button'"},
      {"click Button 2\n", "line 1: click found only 1 active control 'Button', not 2"},
  };
  for (const Case& c : cases) {
    auto r = RunScript(c.script, {"--scene", "engine-demo"});
    // The script itself is well formed, so the run starts and fails with 1, not 2.
    EXPECT_EQ(r.exitCode, 1) << c.script;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.script << "\nstderr: " << r.err;
    // In the first case a valid click follows the failing one; zero clicks show that the script
    // stopped at the failure.
    EXPECT_EQ(Summary(r)["engine_demo"]["clicks"], 0) << c.script;
  }
}

TEST_F(ArenaCli, BadOptionsFailBeforeTheRun) {
  auto script = dir_.Write("ok.txt", "quit\n");
  // A plain file stands in where a folder is needed. Nothing can be created below it, not even by
  // root, so these cases do not depend on permissions.
  auto aFile = dir_.Write("plain-file", "x");
  // `1280x72O` ends in the letter O: a parser that stops at the first non-digit would take it for
  // 1280x72. `12ab` tries the same with the seed.
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--headless", "--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--size"}, "--size needs a value"},
      {{"--headless", "--size", "0x0"}, "--size"},
      {{"--headless", "--size", "1280"}, "--size"},
      {{"--headless", "--size", "1280x72O"}, "--size"},
      {{"--headless", "--seed", "-4"}, "--seed"},
      {{"--headless", "--seed", "12ab"}, "--seed"},
      {{"--headless", "--scene", "nowhere"}, "no scene named 'nowhere'"},
      {{"--headless", "--script", (dir_.path() / "missing.txt").string()}, "cannot read the script"},
      {{"--headless", "--data-dir", (aFile / "sub").string(), "--script", script.string()}, "stored settings"},
      {{"--headless", "--log", (aFile / "x.log").string()}, "log file"},
  };
  for (const Case& c : cases) {
    auto r = RunArena(c.args, dir_);
    EXPECT_EQ(r.exitCode, 2) << c.args.back();
    EXPECT_TRUE(r.out.empty()) << c.args.back() << r.out;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args.back() << "\nstderr: " << r.err;
  }
}

// What the command line points at, tried with bad input: each is refused before the run with
// a clear message, or, for a summary that cannot be written, the run exits non-zero.
TEST_F(ArenaCli, BadInputIsRefusedCleanly) {
  const std::string data = (dir_.path() / "data").string();
  ASSERT_EQ(RunScript("quit\n").exitCode, 0);  // makes the store
  const std::string store = data + "/settings.db";
  const auto storeBytes = std::filesystem::file_size(store);
  // The link has a name unlike the store's, so comparing paths as text would miss it; the
  // `data/../data/.` spelling below tests the same rule.
  std::filesystem::create_symlink(store, dir_.path() / "link.db");
  auto script = dir_.Write("ok.txt", "quit\n");
  // All the cases are built before the first one runs, so each script needs a file of its own;
  // under one shared name only the last text would be left.
  int scripts = 0;
  auto withScript = [&](const std::string& text) {
    return dir_.Write("bad" + std::to_string(++scripts) + ".txt", text).string();
  };
  // /dev/zero has no end, so the program must stop reading at its limit instead of waiting for the
  // end of the file. 86400.5 exceeds the longest wait by half a second, and 2147483648 is one more
  // than a 32-bit int holds.
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--script", dir_.path().string()}, "is a folder, not a file"},
      {{"--script", "/dev/zero"}, "is longer than 4 MiB"},
      {{"--script", withScript("wait 1\nwait 1e30\n")}, "line 2: wait waits at most 86400 seconds"},
      {{"--script", withScript("wait 86400.5\n")}, "line 1: wait waits at most 86400 seconds"},
      {{"--script", withScript("jump\x1b[2J\x07\n")}, "line 1: unknown command 'jump\\x1b[2J\\x07'"},
      {{"--script", withScript("key \x1b]0;x\x9b\n")}, "does not know the key '\\x1b]0;x\\x9b'"},
      {{"--script", withScript("click Play 99999999999\n")}, "line 1: click K is out of range"},
      {{"--script", withScript("click Play 2147483648\n")}, "K is out of range"},
      {{"--script", script.string(), "--log", store}, "is the store's file"},
      {{"--script", script.string(), "--log", data + "/../data/./settings.db"}, "is the store's file"},
      {{"--script", script.string(), "--log", (dir_.path() / "link.db").string()}, "is the store's file"},
      {{"--script", script.string(), "--log", store + "-wal"}, "is the store's file"},
  };
  for (Case& c : cases) {
    std::vector<std::string> args{"--headless", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunArena(args, dir_);
    EXPECT_EQ(r.exitCode, 2) << c.expected;
    EXPECT_TRUE(r.out.empty()) << c.expected << r.out;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.expected << "\nstderr: " << r.err;
    // Control bytes quoted from a script must appear as visible text such as `\x1b`; printed raw,
    // they could clear the screen or change the title of the terminal showing the message.
    EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << c.expected;
  }
  EXPECT_EQ(std::filesystem::file_size(store), storeBytes);  // no log line went into the store
}

TEST_F(ArenaCli, ASummaryThatCannotBeWrittenFailsTheRun) {
  auto script = dir_.Write("run.txt", "quit\n");
  // RunProgram sends stdout to a file, so a shell is used to redirect it again. With exec the game
  // takes the shell's place, and the exit code and any stop after the time limit are the game's
  // own.
  const std::string run = ArenaBinary() + " --headless --data-dir " + (dir_.path() / "data").string() +
                          " --script " + script.string();
  // Writes to /dev/full fail as on a full disk.
  auto full = RunProgram("/bin/sh", {"-c", "exec " + run + " >/dev/full"}, dir_);
  EXPECT_EQ(full.exitCode, 1) << full.err;
  EXPECT_NE(full.err.find("cannot write the summary"), std::string::npos) << full.err;
  // The same command with a working output succeeds, so the failure above comes from the write and
  // not from the shell or the options.
  auto fine = RunProgram("/bin/sh", {"-c", "exec " + run + " >/dev/null"}, dir_);
  EXPECT_EQ(fine.exitCode, 0) << fine.err;
}

TEST_F(ArenaCli, SeedAndSizeAreAccepted) {
  auto r = RunScript("wait 0.2\n", {"--seed", "42", "--size", "1024x768"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 0.2 s is 12 frames, plus the one before the script starts.
  EXPECT_EQ(Summary(r)["frames"], 13);
}

TEST_F(ArenaCli, WindowRunWithoutADisplaySaysSoAndPointsAtHeadless) {
  auto script = dir_.Write("run.txt", "quit\n");
  // The bare names remove these variables from the child's environment, so the test finds no
  // display on a desktop either.
  auto r = RunArena({"--script", script.string(), "--data-dir", (dir_.path() / "data").string()}, dir_,
                    {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace cli_test
