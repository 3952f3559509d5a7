/*
 * Describes the host's channel as one plain record, with name lookups that give an empty optional
 * for unknown text instead of a default member.
 */
#pragma once
// The channel record the host reports ("callChannel"), with its two enumerations.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Values count up from Null at 0 (vivo 1, huawei 2), so inserting a member shifts the later ones.
enum class Channel {
  Null = 0, vivo, huawei, huawei_o, huawei_blank, test, xiaomi, oppo, honor, honor_o, douyin,
  douyin_rpk, vivo_rpk, vivo_o_rpk, oppo_rpk, oppo_o_rpk, xiaomi_rpk, xiaomi_o_rpk, huawei_rpk,
  huawei_o_rpk, honor_rpk, honor_o_rpk, google, g233, wx, ohmo, other
};

// Null is last here, at 7, and 0 is Android, so a zeroed value does not mean "none" as it does for
// Channel.
enum class Platform { Android = 0, Ios, WebGL, Ohmo, Rpk, Ohter, Pc, Null };

// Member names, exact case; anything else is no member.
std::optional<Channel> ChannelFromName(std::string_view name);
std::optional<Platform> PlatformFromName(std::string_view name);

using BoolList = std::shared_ptr<std::vector<bool>>;

struct ChannelObj {
  ChannelObj() = default;
  // Seven bools stand side by side, and safeSize and AGE are both ints, so swapped arguments still
  // compile. The parameter order also differs from the member order.
  ChannelObj(Channel initChannel, Platform platform, std::string mail, bool moreGames, bool ysclBtn,
             bool showMail, bool showAdIcon, bool showLogout, bool showExit, bool showSideCard,
             int safeSize, BoolList entranceArr, std::string SCIauthor, std::string SCInumber, int AGE)
      : initChannel(initChannel), mail(std::move(mail)), moreGames(moreGames), ysclBtn(ysclBtn),
        showMail(showMail), showAdIcon(showAdIcon), showLogout(showLogout), showExit(showExit),
        showSideCard(showSideCard), platform(platform), entranceArr(std::move(entranceArr)),
        SCIauthor(std::move(SCIauthor)), SCInumber(std::move(SCInumber)), AGE(AGE), safeSize(safeSize) {}

  Channel initChannel = Channel::Null;
  std::string mail;
  bool moreGames = false;
  bool ysclBtn = false;
  bool showMail = false;
  bool showAdIcon = false;
  bool showLogout = false;
  bool showExit = false;
  bool showSideCard = false;
  // Spelled out because a zero value would read as Android.
  Platform platform = Platform::Null;
  // Shared with the receiver, not copied.
  BoolList entranceArr = std::make_shared<std::vector<bool>>();
  std::string SCIauthor;
  std::string SCInumber;
  int AGE = 0;
  int safeSize = 0;
};

}  // namespace game
