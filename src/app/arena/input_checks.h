#pragma once
// Checks on what the command line points at, made before a run starts: the script file, the
// log file against the store, and text from outside on its way to a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace arena_app {

// A script longer than this is refused rather than read until memory runs out.
constexpr std::size_t kMaxScriptBytes = 4u * 1024 * 1024;

// Reads the script at `path` (at most kMaxScriptBytes); false with `error` when it is a
// folder, cannot be read or is too long.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// Why the log may not go to `logPath`: it is the store at `storePath` or one of SQLite's files
// beside it, under whatever spelling or link. Empty when the log may go there.
std::string LogPathProblem(const std::string& logPath, const std::string& storePath);

// `text` with control bytes and broken UTF-8 written as \xNN, so that echoing it cannot drive
// the terminal. Printable text (Chinese included) is kept; a second pass changes nothing.
std::string TerminalSafe(std::string_view text);

}  // namespace arena_app
