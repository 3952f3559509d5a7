#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/settings.h"

using namespace engine;

namespace {

std::filesystem::path TempFile(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("arena-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto p = dir / name;
  std::filesystem::remove(p);
  return p;
}

}  // namespace

TEST(Settings, ReadsDefaultsWhenAbsent) {
  Settings s;
  EXPECT_EQ(s.GetInt("coin"), 0);
  EXPECT_EQ(s.GetInt("Music", 5), 5);
  EXPECT_EQ(s.GetString("Agree to the privacy policy"), "");
}

TEST(Settings, ValuesSurviveReopeningAndEraseAllEmptiesTheStore) {
  auto path = TempFile("survive.db").string();
  {
    Settings s(path);
    EXPECT_TRUE(s.persistent());
    s.SetInt("coin", 1234);
    s.SetInt("atkObj3", 1);
    s.SetString("Agree to the privacy policy", "Agreed");
    s.SetString("名字", "支付成功");
  }
  {
    Settings s(path);
    EXPECT_EQ(s.GetInt("coin"), 1234);
    EXPECT_EQ(s.GetInt("atkObj3", 0), 1);
    EXPECT_EQ(s.GetString("Agree to the privacy policy"), "Agreed");
    EXPECT_EQ(s.GetString("名字"), "支付成功");
    s.DeleteAll();
    EXPECT_EQ(s.GetInt("coin", -1), -1);
  }
  Settings again(path);
  EXPECT_TRUE(again.All().empty());
}

TEST(Settings, KeysAreDataNotSql) {
  Settings s;
  const std::string nasty = "x'); DROP TABLE settings; --";
  s.SetInt(nasty, 7);
  s.SetInt("coin", 3);
  EXPECT_EQ(s.GetInt(nasty), 7);
  EXPECT_EQ(s.GetInt("coin"), 3);
}

TEST(Settings, ACorruptFileIsReportedAndTheGameGoesOnInMemory) {
  auto path = TempFile("corrupt.db");
  {
    std::ofstream f(path, std::ios::binary);
    f << "this is not a database at all, just some bytes that pretend to be one";
  }
  LogCapture log;
  Settings s(path.string());
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(log.Contains("corrupt"));
  s.SetInt("coin", 5);
  EXPECT_EQ(s.GetInt("coin"), 5);
  // The player's file is left as it was.
  std::ifstream f(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(content.rfind("this is not a database", 0), 0u);
}

TEST(Settings, AnUnopenablePathFallsBackToMemory) {
  LogCapture log;
  Settings s("/proc/definitely/not/writable/settings.db");
  EXPECT_FALSE(s.persistent());
  EXPECT_GT(log.lines().size(), 0u);
  s.SetInt("coin", 1);
  EXPECT_EQ(s.GetInt("coin"), 1);
}

TEST(Settings, IntegerAndTextReadsDoNotMix) {
  Settings s;
  s.SetString("k", "12");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  s.SetInt("k", 12);
  EXPECT_EQ(s.GetString("k", "none"), "none");
  EXPECT_EQ(s.GetInt("k"), 12);
}
