/*
 * Turns the words of the command line into an Options record or one error message, and holds the
 * usage text. Words are read left to right and the first bad one ends the parse; a repeated option
 * overwrites its earlier value. Numbers go through small parsers that accept a text only when all
 * of it is consumed. Whether the named files and scenes exist is left to the caller.
 */
#include "app/arena/options.h"

#include <charconv>
#include <string_view>

namespace arena_app {
namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 16384;

bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Stopping early counts as failure: "12px" ends at 'p' and is refused, as is a number too large
  // for an int.
  return ec == std::errc() && end == text.data() + text.size();
}

// "1280x720": two whole numbers joined by 'x'.
bool ParseSize(std::string_view text, int& width, int& height) {
  // The split is at the first 'x', so "1280x720x2" leaves "720x2" for the height and fails.
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  if (!ParseInt(text.substr(0, x), width) || !ParseInt(text.substr(x + 1), height)) return false;
  // ParseInt lets a minus sign through, so this range test is what refuses "-640x480". Both limits
  // are allowed values.
  return width >= kMinSide && width <= kMaxSide && height >= kMinSide && height <= kMaxSide;
}

// An unsigned target takes no minus sign. The largest seed is 18446744073709551615; one more is
// out of range and fails.
bool ParseSeed(std::string_view text, uint64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The default size and the script limit are plain text here, so change them together with Options
// and kMaxScriptBytes.
std::string Usage() {
  return "usage: arena [--headless] [--scene NAME] [--size WxH] [--data-dir DIR] [--seed N]\n"
         "             [--log FILE] [--script FILE] [--dev] [--steady]\n"
         "  --headless      no window and no audio device; 60 frames per second of game time\n"
         "  --scene NAME    start in this scene instead of the start-up scene\n"
         "  --size WxH      screen size in pixels (default 1280x720)\n"
         "  --data-dir DIR  keep the stored settings in DIR/settings.db\n"
         "  --seed N        seed of the random generator\n"
         "  --log FILE      also write the log to FILE (never the store's own file)\n"
         "  --script FILE   drive the run from FILE (at most 4 MiB), one command a line:\n"
         "                  wait S (up to a day) | down X Y | move X Y | up X Y | tap X Y |\n"
         "                  click NAME [K] | key NAME | host MESSAGE [TEXT] | screenshot FILE.png |\n"
         "                  quit\n"
         "  --dev           developer run: buttons and keys that erase or grant progress (the\n"
         "                  menu's erase and +coins buttons, the R key of every scene, the play\n"
         "                  scene's free unlock of every weapon, BuyAllItems)\n"
         "  --steady        a window run steps 1/60 s of game time every frame, however long the\n"
         "                  frame took (repeatable screenshots on a slow or busy machine)\n"
         "At the end one JSON object with the run's summary goes to standard output.\n"
         "Exit status: 0 done, 1 the run failed (no display, a script command failed, the\n"
         "summary could not be written), 2 bad options or a bad script (nothing ran).\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      o.headless = true;
      continue;
    }
    if (arg == "--dev") {
      o.dev = true;
      continue;
    }
    if (arg == "--steady") {
      o.steady = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after a help request, so a bad word later on the line still gives an
      // error.
      o.help = true;
      continue;
    }
    bool takesValue = arg == "--scene" || arg == "--size" || arg == "--data-dir" || arg == "--seed" ||
                      arg == "--log" || arg == "--script";
    if (!takesValue) return fail("unknown option '" + arg + "'");
    if (i + 1 >= args.size()) return fail(arg + " needs a value");
    const std::string& value = args[++i];
    // An empty string in Options means the option was not given, so an empty value is refused
    // rather than silently ignored.
    if (value.empty()) return fail(arg + " needs a value");
    if (arg == "--scene") {
      o.scene = value;
    } else if (arg == "--size") {
      if (!ParseSize(value, o.width, o.height))
        return fail("--size wants WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinSide) + " to " +
                    std::to_string(kMaxSide) + ", not '" + value + "'");
    } else if (arg == "--data-dir") {
      o.dataDir = value;
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!ParseSeed(value, seed)) return fail("--seed wants a whole number from 0, not '" + value + "'");
      // The optional keeps a given seed of 0 distinct from no seed at all.
      o.seed = seed;
    } else if (arg == "--log") {
      o.logFile = value;
    } else {
      // This branch is --script only because takesValue lists no other name; an option added there
      // without its own branch would land here.
      o.scriptFile = value;
    }
  }
  return result;
}

}  // namespace arena_app
