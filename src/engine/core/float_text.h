#pragma once
// Floats to and from text with std::from_chars' and std::to_chars' rules. Standard libraries
// without their floating-point forms (the web toolchain's libc++) get the same results over
// strtof and snprintf.
#include <string>
#include <string_view>

namespace engine {

// Reads a whole decimal number ("-1.5", "2e3"): no leading space or '+', no hexadecimal, the
// whole text or nothing. False, with `out` untouched, when `text` is not one number or is out
// of float's range.
bool ParseFloat(std::string_view text, float& out);

// The shortest text that reads back as the same float ("0.1", "1e+06").
std::string FloatToText(float value);

}  // namespace engine
