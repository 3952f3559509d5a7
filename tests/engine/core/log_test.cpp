// The engine log: levels, captured lines, UTF-8 text, the log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureKeepsEveryLineWithItsLevelAndJoinsItsParts) {
  LogCapture capture;
  // The parts are joined without separators, so the spaces come from the strings themselves.
  Log::Info("coins: ", 40, " after ", 2.5f, " s");
  Log::Warning("stored \"charNum\" ", -1);
  Log::Error("no ", "scene");
  ASSERT_EQ(capture.lines().size(), 3u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.lines()[0].text, "coins: 40 after 2.5 s");
  EXPECT_EQ(capture.lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(capture.lines()[2].text, "no scene");
  // Count matches part of a line: scene is found inside "no scene".
  EXPECT_EQ(capture.Count("scene"), 1u);
}

TEST(Log, ChineseTextArrivesByteForByteInCaptureAndFile) {
  const std::string line = "已清除数据";
  auto path = std::filesystem::temp_directory_path() / "arena-log-test.txt";
  // A file left by an earlier run might already contain the line and let the check below pass
  // wrongly.
  std::filesystem::remove(path);
  ASSERT_TRUE(Log::SetFile(path.string()));
  {
    LogCapture capture;
    Log::Info(line);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, line);
  }
  Log::SetFile("");
  // Binary mode keeps the bytes as written, without newline translation.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(line), std::string::npos) << text.str();
  std::filesystem::remove(path);
}

TEST(Log, ACaptureEndsWithItsScope) {
  LogCapture outer;
  {
    LogCapture inner;
    Log::Info("both");
    EXPECT_EQ(inner.lines().size(), 1u);
  }
  Log::Info("outer only");
  // The outer capture also received the line logged while the inner one was open, so it holds two
  // and the inner one held one.
  EXPECT_EQ(outer.lines().size(), 2u);
}

}  // namespace
