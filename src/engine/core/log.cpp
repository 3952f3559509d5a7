/*
 * Writes each line on the calling thread to standard error if its level is high enough, then to
 * the open log file and to the registered sinks. All of them share one state behind one mutex,
 * which stays held while sinks run. LogCapture is such a sink, registered for its own lifetime.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  LogLevel consoleLevel = LogLevel::Info;
  std::ofstream file;
  std::map<int, Log::Sink> sinks;
  int nextSink = 1;
  // The stored settings' writer thread logs too.
  std::recursive_mutex mutex;
};

LogState& State() {
  static LogState s;
  return s;
}

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Recursive, so a sink that logs does not deadlock on its own thread.
  std::lock_guard lock(s.mutex);
  // A string_view need not end in a zero, hence the explicit length.
  if (level >= s.consoleLevel) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  if (s.file.is_open()) {
    s.file << '[' << LevelName(level) << "] " << text << '\n';
    s.file.flush();
  }
  if (!s.sinks.empty()) {
    LogLine line{level, std::string(text)};
    for (auto& [id, sink] : s.sinks) sink(line);
  }
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids are not reused, so removing one twice erases nothing the second time.
  int id = s.nextSink++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

LogCapture::LogCapture() : sink_(Log::AddSink([this](const LogLine& l) { lines_.push_back(l); })) {}

// The sink holds this, so it must go before lines_ does.
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: "aa" holds "a" once here.
size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
