// The desktop development host through the `arena` program: the free-coin button's video is
// played by a visible stand-in that pays when it runs out and not when the player closes it;
// the whole round trip runs through the program's host and its scripted messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "screen_picture.h"
#include "engine/render/texture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::RunArena;
using cli_test::TempDir;

nlohmann::json Summary(const ProcessResult& r) {
  auto parsed = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << r.out << "\n" << r.err;
  return parsed;
}

ProcessResult Menu(const TempDir& dir, const std::string& script) {
  auto file = dir.Write("script.txt", script);
  return RunArena({"--headless", "--scene", "charSelect", "--data-dir", (dir.path() / "data").string(), "--script",
                   file.string()},
                  dir);
}

bool HasCommand(const nlohmann::json& s, const std::string& method, const std::string& text) {
  for (const auto& c : s["host_commands"])
    if (c["method"] == method && c["text"] == text) return true;
  return false;
}

TEST(DesktopHost, TheFreeCoinButtonsVideoPlaysAndPaysTheOffer) {
  TempDir dir;
  auto r = Menu(dir, "wait 0.5\nclick btnFreeCoin\nwait 1\nclick btnCloseVideo\nwait 0.5\n"
                     "click btnFreeCoin\nwait 3.5\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = Summary(r);
  EXPECT_EQ(s["stored"]["coin"], 500 + 50) << "the first video was closed early and paid nothing";
  EXPECT_EQ(s["coins_in_memory"], 550);
  EXPECT_TRUE(HasCommand(s, "TestADShowVideo", "buy")) << s["host_commands"].dump();
  EXPECT_NE(r.err.find("err：closed by the player"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("接收成功"), std::string::npos);
}

// A real window (Xvfb, software GL): the stand-in covers the screen with its close button.
TEST(DesktopHostScreenshot, TheStandInVideoCoversTheMenu) {
  if (!e2e::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  const std::string shot = (dir.path() / "video.png").string();
  auto file = dir.Write("shot.txt", "wait 0.5\nclick btnFreeCoin\nwait 0.5\nscreenshot " + shot + "\nquit\n");
  ProcessResult run = cli_test::RunProgram(
      "xvfb-run",
      {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--size", "1280x720", "--scene", "charSelect",
       "--data-dir", (dir.path() / "data").string(), "--script", file.string()},
      dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string bytes = cli_test::ReadAll(shot);
  auto picture = engine::Texture::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(picture);
  int dark = 0, red = 0;
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x) {
      engine::Color c = engine::ToColor(picture->GetPixel(x, y));
      dark += c.r < 0.15f && c.g < 0.15f && c.b < 0.25f;
      red += x > picture->width() - 200 && y < 200 && c.r > 0.7f && c.g < 0.35f && c.b < 0.35f;
    }
  EXPECT_GT(dark, picture->width() * picture->height() / 2) << "the shade covers the menu";
  EXPECT_GT(red, 5000) << "the close button, top right";
}

}  // namespace
