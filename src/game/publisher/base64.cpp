/*
 * Decodes base64 six bits at a time through a compile-time table with an entry for every byte
 * value, so no input character needs a range check.
 */
#include "game/publisher/base64.h"

#include <array>

namespace game {
namespace {

constexpr int kSkip = -2;
constexpr int kBad = -1;

constexpr std::array<int, 256> MakeTable() {
  std::array<int, 256> t{};
  for (auto& v : t) v = kBad;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  t['\n'] = t['\r'] = t[' '] = t['\t'] = kSkip;
  return t;
}
constexpr std::array<int, 256> kTable = MakeTable();

}  // namespace

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text, size_t maxBytes) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // Rejects oversized input before memory is reserved: with maxBytes 10, 20 characters give 15 >
  // 13.
  if (text.size() / 4 * 3 > maxBytes + 3) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    int v = kTable[static_cast<unsigned char>(c)];
    if (v == kSkip) continue;
    if (v == kBad) return std::nullopt;
    // Older bits shift out at the top harmlessly, as only the newest ones are read. "TWE" (19, 22,
    // 4) yields 77 and 97, with 2 bits left over.
    group = (group << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((group >> bits) & 0xFF));
    }
  }
  if (bits >= 6) return std::nullopt;  // one lone character: a cut group
  if (out.size() > maxBytes) return std::nullopt;
  return out;
}

}  // namespace game
