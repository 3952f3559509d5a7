#pragma once
// Reading the screenshots of window runs (Xvfb, software GL): colours are counted in regions,
// never compared byte for byte with a stored picture.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace e2e {

// The size every window run of these tests takes its pictures at.
constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

inline bool HaveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// A suite whose tests read the pictures of one set of window runs: `Shots` takes them once for
// the whole suite (Make(), leaving `problem` empty when all went well); without Xvfb every test
// is skipped.
template <typename Shots>
class ShotSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveXvfbRun()) return;
    shots_ = std::make_unique<Shots>();
    shots_->Make();
  }
  static void TearDownTestSuite() { shots_.reset(); }
  void SetUp() override {
    if (!shots_) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_TRUE(shots_->problem.empty()) << shots_->problem;
  }
  static inline std::unique_ptr<Shots> shots_;
};

struct Picture {
  std::shared_ptr<engine::Texture> texture;
  // False when the file is missing, unreadable or not of the window's size.
  bool Load(const std::filesystem::path& path, int width = kShotWidth, int height = kShotHeight) {
    std::string bytes = cli_test::ReadAll(path);
    texture = engine::Texture::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return texture && texture->width() == width && texture->height() == height;
  }
  // Pixels of `r` (clipped to the picture) whose colour passes `test`.
  template <class F>
  int Count(const engine::UiRect& r, F&& test) const {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(texture->height(), int(r.y + r.height)); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(texture->width(), int(r.x + r.width)); ++x)
        n += test(engine::ToColor(texture->GetPixel(x, y)));
    return n;
  }
  // Pixels of `r` that differ from the same pixel of `o`.
  int Differences(const Picture& o, const engine::UiRect& r) const {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
      for (int x = int(r.x); x < int(r.x + r.width); ++x) n += !(texture->GetPixel(x, y) == o.texture->GetPixel(x, y));
    return n;
  }
};

inline engine::UiRect Around(engine::Vec2 p, float half) { return {p.x - half, p.y - half, 2 * half, 2 * half}; }

// `arena` in a window of the pictures' size under Xvfb (software GL, no sound) on `scene`, driven by
// `script` (a file written in `dir`), its data folder in `dir`.
inline cli_test::ProcessResult RunArenaWindow(const cli_test::TempDir& dir, const std::string& scene,
                                              const std::filesystem::path& script) {
  return cli_test::RunProgram("xvfb-run",
                              {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--steady", "--scene", scene, "--size",
                               std::to_string(kShotWidth) + "x" + std::to_string(kShotHeight), "--data-dir",
                               (dir.path() / "data").string(), "--script", script.string()},
                              dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
}

}  // namespace e2e
