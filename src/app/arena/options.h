#pragma once
// The command line of the desktop program. These options belong to the program, not to the
// game: the game's own settings live in its scenes and stored settings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace arena_app {

struct Options {
  bool headless = false;
  std::string scene;       // empty: the start-up scene (build index 0)
  int width = 1280;
  int height = 720;
  std::string dataDir;     // empty: the user's data folder
  std::optional<uint64_t> seed;
  std::string logFile;
  std::string scriptFile;
  bool help = false;
  // Developer runs: the scenes offer the buttons and keys that erase or grant progress.
  bool dev = false;
  // A window run that steps 1/60 s of game time every frame, however long a frame takes.
  bool steady = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is valid
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace arena_app
