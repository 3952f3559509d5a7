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

constexpr const char* kPolicyText =
    "Privacy policy (desktop development host). This build stores your progress on this computer "
    "only and sends nothing anywhere.";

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
  host->AnswerWith("onHasShortcutInstalled", {"callBool", "false"});
  host->AnswerWith("onInstallShortcut", {"callBool", "true"});
  host->AnswerWith("isStartupByShortcut", {"callBool", "false"});
  host->AnswerWith("onAbPath", {"callAbPath", "[]"});
  world.host().SetBackend(std::move(host));
}

}  // namespace arena_app
