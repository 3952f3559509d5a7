// The layers include only downwards: the engine nothing of the game, the content or the apps;
// the game the engine only; the content the engine and the game. Every source and header under
// src/ is read, so a header that no target compiles yet, or an include written as a relative
// path, is caught as well; a fault names the file and the line.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first: a file may include its own layer and those below it.
enum class Layer { Engine, Game, Content, App };
constexpr std::array<const char*, 4> kLayerFolders = {"engine", "game", "content", "app"};

// The layer of a path relative to src/ (its first folder), if it is one.
std::optional<Layer> LayerOf(const fs::path& underSrc) {
  if (underSrc.empty()) return std::nullopt;
  std::string first = underSrc.begin()->string();
  for (size_t i = 0; i < kLayerFolders.size(); ++i)
    if (first == kLayerFolders[i]) return static_cast<Layer>(i);
  return std::nullopt;
}

// The layer an include of `target` from `file` (both relative to src/) reaches: a path from
// the src/ root ("game/arena/x.h"), else a path from the file's own folder ("../../game/x.h").
// Library headers reach no layer.
std::optional<Layer> IncludedLayer(const fs::path& file, const std::string& target) {
  if (auto layer = LayerOf(fs::path(target)); layer && target.find('/') != std::string::npos) return layer;
  fs::path resolved = (file.parent_path() / target).lexically_normal();
  if (!resolved.empty() && resolved.begin()->string() == "..") return std::nullopt;
  return LayerOf(resolved);
}

// The included path of an `#include` line, or nothing for any other line.
std::optional<std::string> IncludeTarget(const std::string& line) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::smatch m;
  if (!std::regex_search(line, m, include)) return std::nullopt;
  return m[1].str();
}

bool Allowed(const fs::path& file, const std::string& target) {
  auto from = LayerOf(file);
  auto to = IncludedLayer(file, target);
  return !from || !to || *to <= *from;
}

struct Case {
  const char* file;  // relative to src/
  const char* line;
  bool allowed;
};
const Case kCases[] = {
    {"engine/core/world.cpp", R"(#include "engine/core/log.h")", true},
    {"engine/render/draw_list.cpp", R"(#include "draw_list.h")", true},
    {"engine/core/log.h", "#include <btBulletDynamicsCommon.h>", true},
    {"engine/core/world.cpp", R"(#include "game/arena/gameManage.h")", false},
    {"engine/physics/collider.h", R"(  #  include "content/registry.h"  // for the scenes)", false},
    {"engine/render/draw_list.cpp", R"(#include "../../app/bench/bench.h")", false},
    {"engine/render/draw_list.cpp", "#include <game/weapons/gun.h>", false},
    {"game/weapons/gun.cpp", R"(#include "engine/physics/physics.h")", true},
    {"game/weapons/gun.cpp", R"(#include "../arena/WeaponItem.h")", true},
    {"game/weapons/gun.cpp", R"(#include "content/registry.h")", false},
    {"game/weapons/gun.cpp", R"(#include "../../app/arena/run.h")", false},
    {"content/game_scene.cpp", R"(#include "game/weapons/gun.h")", true},
    {"content/game_scene.cpp", R"(#include "app/arena/run.h")", false},
    {"app/arena/run.cpp", R"(#include "content/registry.h")", true},
    {"engine/core/world.cpp", R"(// #include "game/arena/gameManage.h")", true},
};

TEST(Layering, IncludesAreJudgedByTheLayerTheyReach) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    auto target = IncludeTarget(c.line);
    bool allowed = !target || Allowed(c.file, *target);
    EXPECT_EQ(allowed, c.allowed);
  }
}

TEST(Layering, NoSourceIncludesALayerAboveItsOwn) {
  const fs::path src = fs::path(ARENA_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  std::vector<std::string> faults;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".inl")) continue;
    ++files;
    const fs::path file = entry.path().lexically_relative(src);
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
      if (auto target = IncludeTarget(line); target && !Allowed(file, *target))
        faults.push_back("src/" + file.generic_string() + ":" + std::to_string(number) + ": includes \"" + *target +
                         "\" from a layer above its own");
  }
  EXPECT_GT(files, 100u);  // the tree was found and read
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
