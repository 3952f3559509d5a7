/*
 * Turns script text into a list of commands, or into an error naming the first bad line.
 * ParseScript cuts the text into lines, looks up each first word in kKeywords and hands the rest
 * to a LineParser, which checks the arguments and fills in the Command. Until a Command copies
 * them, words are views into the caller's text, so that text must stay alive during the call.
 * Commands read before a bad line stay in the result, so check error before using the script.
 */
#include "app/arena/script.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <optional>

#include "app/arena/input_checks.h"
#include "engine/core/float_text.h"

namespace arena_app {
namespace {

// Lines are cut at '\n' alone; '\r' counts as a space so that Trim drops it from CRLF files.
constexpr std::string_view kSpaces = " \t\r";
// A longer wait is a slip of the keyboard ("wait 1e30"), and a headless run would never end.
constexpr float kMaxWaitSeconds = 24 * 60 * 60;

std::string_view Trim(std::string_view s) {
  size_t begin = s.find_first_not_of(kSpaces);
  // With nothing but spaces, begin is npos and the substr below would throw.
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(kSpaces);
  return s.substr(begin, end - begin + 1);
}

// Splits off the first word; `rest` keeps everything after it, trimmed.
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
  // `s` must not start with a space, or the word comes back empty; both callers pass trimmed text.
  size_t end = s.find_first_of(kSpaces);
  if (end == std::string_view::npos) {
    rest = {};
    return s;
  }
  rest = Trim(s.substr(end));
  return s.substr(0, end);
}

// FirstWord trims each rest, so a run of spaces yields no empty words.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (!s.empty()) {
    std::string_view rest;
    words.push_back(FirstWord(s, rest));
    s = rest;
  }
  return words;
}

std::optional<float> ParseFloat(std::string_view s) {
  float value = 0;
  // NaN compares false with every bound, so the range checks in Wait and Point would let it
  // through.
  if (!engine::ParseFloat(s, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// K of `click NAME K`, when the last word is a whole number: from 1 to the largest int.
enum class KWord { NotANumber, Good, BelowOne, OutOfRange };
KWord ReadK(std::string_view s, int& k) {
  if (s.empty()) return KWord::NotANumber;
  // Tested before the digits: "-2" holds a non-digit and would otherwise be taken as part of the
  // name.
  if (s[0] == '-') return KWord::BelowOne;
  if (s.find_first_not_of("0123456789") != std::string_view::npos) return KWord::NotANumber;
  // Only digits get this far, so overflow is the one possible failure: "2147483648" is out of
  // range, while "0" parses and falls below one.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), k);
  if (ec == std::errc::result_out_of_range) return KWord::OutOfRange;
  return k >= 1 ? KWord::Good : KWord::BelowOne;
}

// Each check returns true with `cmd` filled in, or goes through Fail. The error has no line number
// or command word; ParseScript puts both in front.
struct LineParser {
  Command& cmd;
  std::string_view args;
  std::string error;

  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  bool NoArgs() { return args.empty() || Fail("takes no arguments"); }

  bool Wait() {
    auto words = Words(args);
    if (words.size() != 1) return Fail("wants one number of seconds");
    auto seconds = ParseFloat(words[0]);
    if (!seconds || *seconds < 0) return Fail("wants a number of seconds from 0, not '" + std::string(words[0]) + "'");
    if (*seconds > kMaxWaitSeconds)
      return Fail("waits at most " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
                  " seconds (a day of game time), not '" + std::string(words[0]) + "'");
    cmd.seconds = *seconds;
    return true;
  }

  bool Point() {
    auto words = Words(args);
    if (words.size() != 2) return Fail("wants X and Y from 0 to 1");
    auto x = ParseFloat(words[0]);
    auto y = ParseFloat(words[1]);
    // The empty checks come first because the rest dereferences x and y. Both 0 and 1 are
    // accepted.
    if (!x || !y || *x < 0 || *x > 1 || *y < 0 || *y > 1)
      return Fail("wants X and Y from 0 to 1, not '" + std::string(args) + "'");
    cmd.x = *x;
    cmd.y = *y;
    return true;
  }

  // NAME [K]: a trailing whole number is K; the name is everything before it.
  bool Click() {
    if (args.empty()) return Fail("wants the name of a control");
    std::string_view name = args;
    // "Play 2" gives the name "Play" and K 2; "Play Again" stays whole with K 1. A lone "2" has no
    // space before it, so it is the name.
    size_t lastSpace = args.find_last_of(kSpaces);
    if (lastSpace != std::string_view::npos) {
      std::string_view last = args.substr(lastSpace + 1);
      switch (ReadK(last, cmd.index)) {
        case KWord::Good: name = Trim(args.substr(0, lastSpace)); break;
        case KWord::BelowOne: return Fail("wants K from 1, not '" + std::string(last) + "'");
        case KWord::OutOfRange:
          return Fail("K is out of range: it goes from 1 to " + std::to_string(INT32_MAX) + ", not '" +
                      std::string(last) + "'");
        case KWord::NotANumber: cmd.index = 1; break;
      }
    }
    // Refuses paths with an empty part: "/Play", "Panel/", "Panel//Play".
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos)
      return Fail("wants a control name or a path of names joined by '/', not '" + std::string(name) + "'");
    cmd.name = std::string(name);
    return true;
  }

  bool Key(bool (*isKnownKey)(std::string_view)) {
    auto words = Words(args);
    if (words.size() != 1) return Fail("wants one key name");
    if (isKnownKey && !isKnownKey(words[0])) return Fail("does not know the key '" + std::string(words[0]) + "'");
    cmd.name = std::string(words[0]);
    return true;
  }

  bool Host() {
    if (args.empty()) return Fail("wants a message name");
    std::string_view rest;
    cmd.name = std::string(FirstWord(args, rest));
    // Spaces inside the text are kept: "host Msg a  b" delivers "a  b".
    cmd.text = std::string(rest);
    return true;
  }

  bool Screenshot() {
    if (args.empty()) return Fail("wants a file name ending in .png");
    // Five characters means at least one before ".png"; the size test also keeps size() - 4 from
    // wrapping below zero.
    if (args.size() < 5 || args.substr(args.size() - 4) != ".png")
      return Fail("wants a file name ending in .png, not '" + std::string(args) + "'");
    cmd.name = std::string(args);
    return true;
  }
};

struct Keyword {
  std::string_view word;
  CommandKind kind;
};
// Read both ways: word to kind in ParseScript, kind to word in CommandName. A new command needs a
// row here and a case in ParseScript's switch.
constexpr Keyword kKeywords[] = {
    {"wait", CommandKind::Wait},   {"down", CommandKind::Down},         {"move", CommandKind::Move},
    {"up", CommandKind::Up},       {"tap", CommandKind::Tap},           {"click", CommandKind::Click},
    {"key", CommandKind::Key},     {"host", CommandKind::Host},         {"screenshot", CommandKind::Screenshot},
    {"quit", CommandKind::Quit},
};

}  // namespace

const char* CommandName(CommandKind kind) {
  // data() is NUL-terminated here because each word views a whole string literal.
  for (const Keyword& k : kKeywords)
    if (k.kind == kind) return k.word.data();
  return "?";
}

bool Script::HasScreenshot() const {
  for (const Command& c : commands)
    if (c.kind == CommandKind::Screenshot) return true;
  return false;
}

ParsedScript ParseScript(std::string_view text, bool (*isKnownKey)(std::string_view)) {
  ParsedScript result;
  int lineNumber = 0;
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    size_t newline = text.find('\n');
    std::string_view line = Trim(text.substr(0, newline));
    // On the last line npos + 1 would wrap to 0, and the same text would be read forever.
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line = Trim(line.substr(3));  // UTF-8 mark
    // '#' counts only at the start: "wait 1 # pause" fails with three words.
    if (line.empty() || line.front() == '#') continue;

    std::string_view args;
    std::string_view word = FirstWord(line, args);
    const Keyword* keyword = nullptr;
    for (const Keyword& k : kKeywords)
      if (k.word == word) keyword = &k;
    if (!keyword) {
      result.error = "line " + std::to_string(lineNumber) + ": unknown command '" + TerminalSafe(word) + "'";
      return result;
    }
    Command cmd;
    cmd.kind = keyword->kind;
    cmd.line = lineNumber;
    LineParser p{cmd, args, {}};
    // Stays false for a kind without a case, so such a line is an error.
    bool ok = false;
    switch (cmd.kind) {
      case CommandKind::Wait: ok = p.Wait(); break;
      case CommandKind::Down:
      case CommandKind::Move:
      case CommandKind::Up:
      case CommandKind::Tap: ok = p.Point(); break;
      case CommandKind::Click: ok = p.Click(); break;
      case CommandKind::Key: ok = p.Key(isKnownKey); break;
      case CommandKind::Host: ok = p.Host(); break;
      case CommandKind::Screenshot: ok = p.Screenshot(); break;
      case CommandKind::Quit: ok = p.NoArgs(); break;
    }
    if (!ok) {
      // `word` matched a keyword, so only the message, which may quote the script, goes through
      // TerminalSafe.
      result.error = "line " + std::to_string(lineNumber) + ": " + std::string(word) + " " + TerminalSafe(p.error);
      return result;
    }
    result.script.commands.push_back(std::move(cmd));
  }
  return result;
}

}  // namespace arena_app
