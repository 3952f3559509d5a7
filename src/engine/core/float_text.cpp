#include "engine/core/float_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

namespace engine {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

bool ParseFloat(std::string_view text, float& out) {
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

std::string FloatToText(float value) {
  std::array<char, 48> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

#else

namespace {

// What from_chars refuses but strtof would take: leading space or '+', hexadecimal.
bool LooksDecimal(std::string_view text) {
  if (text.empty()) return false;
  std::string_view digits = text[0] == '-' ? text.substr(1) : text;
  if (digits.empty() || digits[0] == '+' || digits[0] == '-') return false;
  if (digits[0] == ' ' || digits[0] == '\t' || digits[0] == '\n' || digits[0] == '\r' || digits[0] == '\f' ||
      digits[0] == '\v')
    return false;
  return !(digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
}

}  // namespace

bool ParseFloat(std::string_view text, float& out) {
  if (!LooksDecimal(text)) return false;
  const std::string copy(text);  // strtof wants the terminating zero
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  out = value;
  return true;
}

std::string FloatToText(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The fewest significant digits that read back the same, then the shorter of the plain and
  // the exponent form with them (the plain one when both are as long), as to_chars does.
  std::array<char, 64> sci{};
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(sci.data(), sci.size(), "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(sci.data(), nullptr) == value) break;
  }
  std::snprintf(sci.data(), sci.size(), "%.*e", digits - 1, static_cast<double>(value));
  const int exponent = std::atoi(std::strchr(sci.data(), 'e') + 1);
  std::array<char, 64> plain{};
  const int decimals = std::max(0, digits - 1 - exponent);
  std::snprintf(plain.data(), plain.size(), "%.*f", decimals, static_cast<double>(value));
  const std::string a = plain.data(), b = sci.data();
  return a.size() <= b.size() ? a : b;
}

#endif

}  // namespace engine
