#pragma once
// Standard base64 (with or without "=" padding; line breaks and spaces skipped).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace game {

// Empty when the text holds a character outside the alphabet, is cut in the middle of a group,
// or would decode to more than `maxBytes`.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text, size_t maxBytes);

}  // namespace game
