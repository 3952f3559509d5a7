#pragma once
// The `--script` language of the desktop program: one command a line, read and checked as a
// whole before the run starts, so that a typo never wastes a run.
//
//   wait SECONDS          let game time pass (at most a day: 86400)
//   down X Y / move X Y / up X Y / tap X Y
//                         the pointer, X and Y from 0 to 1 across the screen, 0,0 top left
//   click NAME [K]        press the K-th (default 1) active control named NAME; NAME may be a
//                         path "Panel/Play" matched against the tail of the control's path; a
//                         last word of digits is always K (1 to the largest int)
//   key NAME              press and release a key ("r", "space", "f3", ...)
//   host MESSAGE [TEXT]   deliver a host message; TEXT is the rest of the line
//   screenshot FILE.png   save the picture (window runs only)
//   quit                  end the run
// Blank lines and lines starting with '#' are skipped. Errors quote the script's text with
// control bytes escaped.
#include <string>
#include <string_view>
#include <vector>

namespace arena_app {

enum class CommandKind { Wait, Down, Move, Up, Tap, Click, Key, Host, Screenshot, Quit };

struct Command {
  CommandKind kind = CommandKind::Quit;
  int line = 0;       // 1-based line in the script file
  float seconds = 0;  // wait
  float x = 0, y = 0; // pointer commands, 0..1
  std::string name;   // click: control name or path; key: key name; host: message; screenshot: file
  int index = 1;      // click: the K-th match, from 1
  std::string text;   // host: the message's text
};

struct Script {
  std::vector<Command> commands;
  bool HasScreenshot() const;
};

struct ParsedScript {
  Script script;
  std::string error;  // "line N: ..." when the script is not valid
};

// `isKnownKey` decides whether a key name exists; null accepts every name.
ParsedScript ParseScript(std::string_view text, bool (*isKnownKey)(std::string_view) = nullptr);

const char* CommandName(CommandKind kind);

}  // namespace arena_app
