/*
 * Builds the development host that replies to the game's host commands and hands it to the world
 * as its backend. Fixed replies are registered as a callback name with a text, while native advert
 * commands go to handlers that build a new JSON record at each request. Those handlers share one
 * AdvertRecords object, which owns the picture server its records point at and the counter behind
 * their ids. The channel record is read once, during installation, so a later edit of the file
 * does not reach a running program.
 */
#include "app/arena/desktop_host_answers.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "app/arena/picture_server.h"
#include "engine/platform/desktop_host.h"

namespace arena_app {
namespace {

// ChannelRecord hands this out without parsing it, so the joined pieces must form one valid JSON
// object by themselves.
constexpr const char* kDefaultChannel =
    R"({"channelName":"test","platform":"Pc","mail":"","moreGames":false,"ysclBtn":true,)"
    R"("showMail":false,"showAdIcon":false,"showExit":true,"showLogout":false,"showSideCard":false,)"
    R"("safeSize":0,"entrance":"","SCIauthor":"Desktop development build","SCInumber":"0000000","AGE":1})";

// The policy as the publisher's host would give it: long enough to scroll, in both languages.
constexpr const char* kPolicyText =
    "隐私政策（桌面开发版）\n\n"
    "一、我们收集的信息\n本游戏只在您的设备上保存游戏进度：金币、解锁的武器、购买和穿戴的物品、音量设置和您对本政策的同意。"
    "这些信息不会离开您的设备。\n\n"
    "二、信息的使用\n保存的进度只用于在下次启动时恢复您的游戏。\n\n"
    "三、广告与第三方\n开发版不展示真实广告，也不与任何第三方共享信息。\n\n"
    "四、您的权利\n您可以随时在设置中清除全部进度，或卸载本游戏删除所有数据。\n\n"
    "五、未成年人保护\n请未成年人在监护人的陪同下阅读本政策并合理安排游戏时间。\n\n"
    "Privacy policy (desktop development build)\n\n"
    "1. What we keep. The game stores your progress on this device only: coins, unlocked weapons, bought and worn "
    "items, volumes and your consent to this policy. None of it leaves the device.\n\n"
    "2. How it is used. The stored progress only brings your game back at the next start.\n\n"
    "3. Adverts and third parties. The development build shows no real adverts and shares nothing with anyone.\n\n"
    "4. Your rights. You can erase all progress at any time, or remove the game with all its data.\n\n"
    "5. Minors. Young players should read this policy with a parent and keep their playing time in bounds.";

// A file that cannot be opened gives the default silently; one that opens but holds no JSON object
// gives it with a warning.
std::string ChannelRecord(const std::string& file) {
  std::ifstream in(file);
  if (!in) return kDefaultChannel;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON comes back as a discarded value. A list such as [1] parses well,
  // so the object test is needed too.
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Warning("desktop host: '", file, "' holds no JSON object; the built-in channel record is used");
    return kDefaultChannel;
  }
  return json.dump();
}

// The native advert records the desktop host hands the game: pictures from its own server, the
// layout from the command's advert type ("108" three pictures, "2" one big picture, ...).
class AdvertRecords {
 public:
  AdvertRecords() : server_(MakeAdvertPictures()) {}

  engine::HostReply Native(std::string_view type) {
    const int creativeType = TypeOr(type, 108);
    return {"callNaviteData", Record(creativeType, 0).dump()};
  }
  // "2" asks for the small floating icon, anything else for the icon panel in full.
  engine::HostReply Icon(std::string_view type) {
    const int iconType = TypeOr(type, 2);
    // The fixed 2 gives the record a single banner picture; the requested type goes into the icon
    // part only.
    return {"callIconNaviteData", Record(2, iconType).dump()};
  }

 private:
  // Accepts digits only: an empty text, a sign, a space or a letter gives the fallback.
  static int TypeOr(std::string_view text, int fallback) {
    int value = 0;
    for (char c : text) {
      // The size test runs before the multiplication, so the int cannot overflow: 100000 may still
      // take a digit and become at most 1000009, and one more digit gives the fallback.
      if (c < '0' || c > '9' || value > 100000) return fallback;
      value = value * 10 + (c - '0');
    }
    return text.empty() ? fallback : value;
  }

  nlohmann::json Record(int creativeType, int iconType) {
    const bool three = creativeType == 8 || creativeType == 108;
    nlohmann::json pictures = three ? nlohmann::json::array({Url("/ad/tile1.png"), Url("/ad/tile2.png"), Url("/ad/tile3.png")})
                                    : nlohmann::json::array({Url("/ad/banner.png")});
    // Native and icon adverts draw on the same counter, so the ids run desktop-1, desktop-2 and so
    // on across both.
    nlohmann::json item = {{"adId", "desktop-" + std::to_string(++shown_)},
                           {"title", "Desktop test advert"},
                           {"desc", "A native advert served by the desktop development host."},
                           {"source", "Desktop host"},
                           {"icon", Url("/ad/icon.png")},
                           {"imgUrlList", pictures},
                           {"clickBtnTxt", "Download"},
                           {"creativeType", creativeType},
                           {"interactionType", 1}};
    nlohmann::json config = {{"closeBgBtn", false}, {"isTest", false},      {"isTextBtn", true},
                             {"closeBtnWidth", 64}, {"closeBtnHeight", 64}, {"closePosX", 0},
                             {"closePosY", 0}};
    nlohmann::json icon = {{"type", iconType},      {"horizontal", "right"}, {"vertical", "top"},
                           {"horizontal_num", 40}, {"vertical_num", 200}};
    // The explicit array call keeps adList a list even with its single item; bare braces could be
    // taken for the item itself.
    return {{"adList", nlohmann::json::array({item})}, {"code", 200}, {"config", config}, {"icon", icon}};
  }

  std::string Url(const std::string& path) const { return server_.Url(path); }

  PictureServer server_;
  int shown_ = 0;
};

}  // namespace

void InstallDesktopHost(engine::World& world, const std::string& channelFile) {
  auto host = std::make_unique<engine::DesktopHost>(world);
  const engine::HostVideo video{2.5f, {"callMsg", "reward earned"}, {"callFail", "closed by the player"}};
  host->ShowVideoFor("ADShowVideo", video);
  host->ShowVideoFor("TestADShowVideo", video);
  host->AnswerWith("onChannelInfo", {"callChannel", ChannelRecord(channelFile)});
  host->AnswerWith("YinSiZhengCeVal", {"callYSVal", kPolicyText});
  // The full policy is the host's own page; once the player has read it the host lets the game go on.
  host->AnswerWith("YinSiZhengCe", {"callSHowPP", "jump"});
  host->AnswerWith("onHasShortcutInstalled", {"callBool", "false"});
  host->AnswerWith("onInstallShortcut", {"callBool", "true"});
  host->AnswerWith("isStartupByShortcut", {"callBool", "false"});
  host->AnswerWith("onAbPath", {"callAbPath", "[]"});
  // Native adverts: the records and their pictures come from the desktop host itself.
  auto adverts = std::make_shared<AdvertRecords>();
  for (const char* native : {"ADShowNative", "TestADShowNative"})
    host->AnswerBy(native, [adverts](std::string_view type) { return adverts->Native(type); });
  host->AnswerBy("showIconNavtive", [adverts](std::string_view type) { return adverts->Icon(type); });
  host->AnswerWith("ADHideNative", {"hideNavite", ""});
  // Ownership moves to the world here and `host` is null afterwards, so new answers must be
  // registered above this line.
  world.host().SetBackend(std::move(host));
}

}  // namespace arena_app
