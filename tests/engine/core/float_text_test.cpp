// Floats to and from text with from_chars' and to_chars' rules, on every standard library the
// game builds with.
#include "engine/core/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Case {
  const char* text;
  bool ok;
  float value;
};

TEST(ParseFloat, TakesWholeDecimalNumbersOnlyAndLeavesTheTargetOnRefusal) {
  const Case cases[] = {
      {"0", true, 0.0f},       {"1.5", true, 1.5f},      {"-2.25", true, -2.25f}, {"3e2", true, 300.0f},
      {".5", true, 0.5f},      {"7.", true, 7.0f},       {"", false, 0},          {"-", false, 0},
      {"+1", false, 0},        {" 1", false, 0},         {"1 ", false, 0},        {"0x10", false, 0},
      {"1.5s", false, 0},      {"--1", false, 0},        {"1e99", false, 0},      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    // The target starts at 42, a value no case expects, so a refused text that still wrote to it
    // would be noticed.
    float out = 42.0f;
    EXPECT_EQ(engine::ParseFloat(c.text, out), c.ok) << "'" << c.text << "'";
    EXPECT_FLOAT_EQ(out, c.ok ? c.value : 42.0f) << "'" << c.text << "'";
  }
}

TEST(ParseFloat, ReadsOnlyTheViewNotTheTextAfterIt) {
  const std::string text = "12.5|9";
  float out = 0;
  // The view holds the four characters 12.5 and has no terminator of its own, since the string
  // goes on with |9. The parser must stop at the length of the view.
  ASSERT_TRUE(engine::ParseFloat(std::string_view(text).substr(0, 4), out));
  EXPECT_FLOAT_EQ(out, 12.5f);
}

TEST(FloatToText, WritesTheShortestTextThatReadsBackTheSameFloat) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0"}, {1.0f, "1"}, {-2.5f, "-2.5"}, {0.1f, "0.1"}, {90.0f, "90"}, {1.0f / 3.0f, "0.33333334"},
               {123456.0f, "123456"}};
  for (const auto& c : cases) EXPECT_EQ(engine::FloatToText(c.value), c.text) << c.text;
  for (float v : {3.14159274f, -0.0001f, 6.02e23f, 1e-30f, 16777216.0f}) {
    float back = 0;
    // The text must parse back to exactly the same float, so the comparison below is EXPECT_EQ and
    // not EXPECT_FLOAT_EQ, which tolerates a few units in the last place. One third shows why
    // length varies: it needs eight digits, 0.33333334, while 0.1 needs one.
    ASSERT_TRUE(engine::ParseFloat(engine::FloatToText(v), back)) << engine::FloatToText(v);
    EXPECT_EQ(back, v) << engine::FloatToText(v);
  }
}

}  // namespace
