// Native adverts through the `arena` program: the menu's advert button asks the desktop host,
// which answers with an advert record whose pictures it serves itself over HTTP; the panel shows
// it, reports it, downloads the pictures and closes on the player's tap.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "screen_picture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::TempDir;

nlohmann::json Summary(const ProcessResult& r) {
  auto parsed = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << r.out << "\n" << r.err;
  return parsed;
}

int IndexOf(const nlohmann::json& s, const std::string& method, const std::string& text) {
  int i = 0;
  for (const auto& c : s["host_commands"]) {
    if (c["method"] == method && c["text"] == text) return i;
    ++i;
  }
  return -1;
}

TEST(NativeAdvert, TheMenusAdvertButtonShowsTheHostsAdvertAndTheCloseReportsIt) {
  TempDir dir;
  auto script = dir.Write("script.txt", "wait 0.5\nclick btnNativeAd\nwait 0.5\nclick AdCloseIcon\nwait 0.2\nquit\n");
  auto r = cli_test::RunArena({"--headless", "--scene", "charSelect", "--data-dir", (dir.path() / "data").string(),
                               "--script", script.string()},
                              dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  const int asked = IndexOf(s, "TestADShowNative", "108");
  const int shown = IndexOf(s, "reportAdShow", "desktop-1");
  const int closed = IndexOf(s, "reportAdclose", "desktop-1");
  ASSERT_GE(asked, 0) << s["host_commands"].dump();
  EXPECT_GT(shown, asked) << s["host_commands"].dump();
  EXPECT_GT(closed, shown) << s["host_commands"].dump();
  EXPECT_NE(r.err.find("接受到调用命令================>"), std::string::npos);
  EXPECT_NE(r.err.find("开始加载图片http://127.0.0.1:"), std::string::npos) << r.err;
}

// A real window (Xvfb, software GL), in real time, so the downloads from the desktop host's
// server arrive: the three-picture advert over the menu, each picture in its place.
TEST(NativeAdvertScreenshot, TheAdvertPanelShowsItsDownloadedPictures) {
  if (!e2e::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  const auto shot = dir.path() / "advert.png";
  auto file = dir.Write("shot.txt", "wait 0.5\nclick btnNativeAd\nwait 2\nscreenshot " + shot.string() + "\nquit\n");
  ProcessResult run = cli_test::RunProgram(
      "xvfb-run",
      {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--size", "1280x720", "--scene", "charSelect",
       "--data-dir", (dir.path() / "data").string(), "--script", file.string()},
      dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* place : {"AdThreeGroup", "AdThreeImage1", "AdThreeImage2", "AdThreeImage3"})
    EXPECT_NE(run.err.find(std::string("图片加载完成") + place), std::string::npos) << place << "\n" << run.err;
  EXPECT_EQ(run.err.find("-----------------"), std::string::npos) << "no download failed";

  e2e::Picture picture;
  ASSERT_TRUE(picture.Load(shot));
  // The three tiles side by side across the middle of the card: blue checks, green, red and gold.
  const int blue = picture.Count(e2e::Around({389, 352}, 80), [](engine::Color c) { return c.b > 0.8f && c.r < 0.35f; });
  const int green = picture.Count(e2e::Around({640, 352}, 80), [](engine::Color c) { return c.g > 0.35f && c.r < 0.45f && c.b < 0.4f; });
  const int red = picture.Count(e2e::Around({891, 352}, 80), [](engine::Color c) { return c.r > 0.8f && c.g < 0.5f && c.b < 0.5f; });
  const int card = picture.Count(e2e::Around({640, 130}, 40), [](engine::Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; });
  const int action = picture.Count(e2e::Around({890, 572}, 40), [](engine::Color c) { return c.r > 0.85f && c.g > 0.3f && c.g < 0.7f && c.b < 0.3f; });
  EXPECT_GT(blue, 6000) << "the first tile";
  EXPECT_GT(green, 20000) << "the second tile";
  EXPECT_GT(red, 6000) << "the third tile";
  EXPECT_GT(card, 3000) << "the card behind the title";
  EXPECT_GT(action, 1500) << "the orange action button";
}

}  // namespace
