// Opening outside links: which links are handed on, what a refusal logs, and that the desktop
// opener starts its program directly with the link as one argument.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/platform_services.h"

namespace {

using engine::PlatformServices;

TEST(PlatformLinks, OnlyHttpHttpsAndMarketLinksAreHandedOn) {
  struct Case {
    const char* url;
    bool opens;
  };
  // Accepted links need one of three schemes, in upper or lower case, and something after the
  // "//". Blanks and line breaks are refused anywhere in the link, and so is a leading dash, which
  // a program could read as an option.
  const Case cases[] = {
      {"https://www.example.com/page", true}, {"http://example.com", true}, {"market://details?id=com.a.b", true},
      {"HTTPS://EXAMPLE.COM", true},          {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"", false},                            {"https://", false},           {"https://example.com/a b", false},
      {"https://example.com/\n--help", false}, {"-https://x", false},        {"intent://scan", false},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps the counts at 0 or 1, untouched by the links before.
    engine::World world;
    auto& platform = PlatformServices::Of(world);
    auto opener = std::make_unique<engine::RecordingUrlOpener>();
    // SetUrlOpener takes ownership, so this plain pointer is how the test still reads the
    // recorder.
    auto* recorded = opener.get();
    platform.SetUrlOpener(std::move(opener));
    engine::LogCapture log;
    EXPECT_EQ(platform.OpenUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(recorded->urls.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(platform.openedUrls().size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(log.Contains("refused to open the link"), !c.opens) << c.url;
  }
}

TEST(PlatformLinks, WithoutAnOpenerLinksAreOnlyRecorded) {
  engine::World world;
  auto& platform = PlatformServices::Of(world);
  EXPECT_EQ(&PlatformServices::Of(world), &platform) << "one per world";
  EXPECT_EQ(platform.urlOpener(), nullptr);
  // Having no opener is not a refusal: the call succeeds and the link is kept in the list.
  EXPECT_TRUE(platform.OpenUrl("https://example.com"));
  EXPECT_EQ(platform.openedUrls(), std::vector<std::string>{"https://example.com"});
  EXPECT_EQ(platform.appIdentifier(), "");
  platform.SetAppIdentifier("com.example.game");
  EXPECT_EQ(platform.appIdentifier(), "com.example.game");
}

// A stand-in opener program that writes how many arguments it got and the first one.
class FakeOpener {
 public:
  FakeOpener() {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("arena-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    program_ = dir_ / "opener";
    // The script writes to a .tmp file and then renames it, so a waiting reader finds either no
    // "args" file or a complete one. The unnamed stream closes at the end of this statement,
    // before the program can be started.
    std::ofstream(program_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (dir_ / "args").string() << ".tmp\"\nmv \""
                            << (dir_ / "args").string() << ".tmp\" \"" << (dir_ / "args").string() << "\"\n";
    // Without the execute bits the script could not be started as a program.
    chmod(program_.c_str(), 0755);
  }
  ~FakeOpener() {
    // The error code form reports a failed removal here instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string program() const { return program_.string(); }
  std::filesystem::path dir() const { return dir_; }
  // The arguments file, once the program has written it.
  std::string WaitForArgs() const {
    // Waits at most 200 * 10 ms = 2 s. If the program never ran, the result is an empty string and
    // the caller's comparison fails instead of hanging.
    for (int i = 0; i < 200 && !std::filesystem::exists(dir_ / "args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir_ / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path dir_, program_;
};

TEST(PlatformLinks, TheDesktopOpenerGetsTheLinkAsOneArgumentWithoutAShell) {
  FakeOpener fake;
  // The marker lies in the fake opener's folder, so it would be removed with it.
  const std::string marker = (fake.dir() / "shell-ran").string();
  // Shell words and a command substitution: a shell in between would run them.
  const std::string link = "https://example.com/?q=a;touch${IFS}" + marker + "&x=$(touch${IFS}" + marker + ")";
  {
    engine::SystemUrlOpener opener(fake.program());
    ASSERT_TRUE(opener.Open(link));
    // The "1" is the argument count: had the link been split at a semicolon or an ampersand, the
    // count or the text would differ. Waiting here also means that the program has run before the
    // marker is looked for.
    EXPECT_EQ(fake.WaitForArgs(), "1\n" + link + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(PlatformLinks, AMissingOpenerProgramIsLoggedAndReportedAsNotStarted) {
  engine::SystemUrlOpener opener("/nonexistent/arena-opener");
  engine::LogCapture log;
  // Open itself has to return false, so the failed start must be known by the time it returns.
  EXPECT_FALSE(opener.Open("https://example.com"));
  EXPECT_TRUE(log.Contains("could not start '/nonexistent/arena-opener'"));
}

}  // namespace
