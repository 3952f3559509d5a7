#include "app/arena/desktop_host_answers.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/desktop_host.h"

namespace arena_app {
namespace {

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

std::string ChannelRecord(const std::string& file) {
  std::ifstream in(file);
  if (!in) return kDefaultChannel;
  std::stringstream text;
  text << in.rdbuf();
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Warning("desktop host: '", file, "' holds no JSON object; the built-in channel record is used");
    return kDefaultChannel;
  }
  return json.dump();
}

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
  world.host().SetBackend(std::move(host));
}

}  // namespace arena_app
