/*
 * Turns channel and platform names into enum values by their position in a table, so the order of
 * each table must match the values of its enum.
 */
#include <array>

#include "game/publisher/ChannelObj.h"

namespace game {
namespace {

constexpr std::array<std::string_view, 27> kChannelNames = {
    "Null",        "vivo",       "huawei",     "huawei_o",     "huawei_blank", "test",       "xiaomi",
    "oppo",        "honor",      "honor_o",    "douyin",       "douyin_rpk",   "vivo_rpk",   "vivo_o_rpk",
    "oppo_rpk",    "oppo_o_rpk", "xiaomi_rpk", "xiaomi_o_rpk", "huawei_rpk",   "huawei_o_rpk", "honor_rpk",
    "honor_o_rpk", "google",     "g233",       "wx",           "ohmo",         "other"};
// The spelling here is what the lookup accepts, "Ohter" included.
constexpr std::array<std::string_view, 8> kPlatformNames = {"Android", "Ios", "WebGL", "Ohmo",
                                                            "Rpk",     "Ohter", "Pc",  "Null"};

// The match is exact and case-sensitive: "xiaomi" sits at index 6 and becomes
// static_cast<Channel>(6). An unknown name gives nullopt, which differs from the listed name
// "Null".
template <class E, size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

std::optional<Channel> ChannelFromName(std::string_view name) { return Lookup<Channel>(kChannelNames, name); }
std::optional<Platform> PlatformFromName(std::string_view name) { return Lookup<Platform>(kPlatformNames, name); }

}  // namespace game
