#pragma once
// The engine log. Lines are UTF-8 text; tests capture them with LogCapture.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  template <class... A>
  static void Debug(const A&... a) { Write(LogLevel::Debug, Join(a...)); }
  template <class... A>
  static void Info(const A&... a) { Write(LogLevel::Info, Join(a...)); }
  template <class... A>
  static void Warning(const A&... a) { Write(LogLevel::Warning, Join(a...)); }
  template <class... A>
  static void Error(const A&... a) { Write(LogLevel::Error, Join(a...)); }

  // Lines at or above this level go to standard error (default Info).
  static void SetConsoleLevel(LogLevel level);
  // Also append every line to this file; empty closes it.
  static bool SetFile(const std::string& path);

  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

 private:
  template <class... A>
  static std::string Join(const A&... a) {
    if constexpr (sizeof...(A) == 1 && (std::is_convertible_v<A, std::string_view> && ...)) {
      return std::string(std::string_view(a...));
    } else {
      std::ostringstream s;
      (s << ... << a);
      return s.str();
    }
  }
};

// Records every line written while it exists.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  int sink_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
