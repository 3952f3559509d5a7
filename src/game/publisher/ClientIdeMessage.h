#pragma once
// The one receiver of host messages for the whole run. It keeps the callbacks that host commands
// leave (ClientIdeSystem), runs the matching one when the host answers, stores the channel record
// and fits the screen layout to the screen's shape on every scene load.
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "game/publisher/host_callbacks.h"

namespace engine {
struct HostMessage;
}

namespace game {

class ClientIdeMessage : public engine::Behaviour<ClientIdeMessage> {
 public:
  // Waiting callbacks.
  BoolCallback Action;
  std::deque<ImageCallback> ActionIMG;
  std::deque<ChannelCallback> ActionCh;
  std::deque<BoolCallback> ActionBool;
  TextCallback ActionString;
  PathsCallback ActionAb;
  // The channel record as the host last reported it.
  Channel initChannel = Channel::Null;
  std::string mail;
  int AGE = 0;
  std::string SCIauthor;
  std::string SCInumber;
  bool showMail = false;
  bool moreGames = false;
  bool ysclBtn = false;
  bool showAdIcon = false;
  bool showLogout = false;
  bool showExit = false;
  bool showSideCard = false;
  BoolList entranceArr = std::make_shared<std::vector<bool>>();
  std::vector<engine::Sprite> customizeImgArr;
  Platform platform = Platform::Null;
  int safeSize = 0;
  // Design size of the screen layout.
  int width = 1080;
  int height = 1920;
  // The main camera's orthographic size as the current scene was made.
  float OldorthographicSize = 0;

  // The live receiver of this world's run, or null.
  static ClientIdeMessage* Instance(engine::World& world);

  void Awake();
  void OnEnable();
  void OnDestroy();

  // Host messages by name; an unknown name is logged.
  void Receive(const engine::HostMessage& message);

  void callMsg(std::string_view text);
  void callFail(std::string_view text);
  void callChannel(std::string_view text);
  void callImgArr(std::string_view text);
  void callBool(std::string_view text);
  void callYSVal(std::string_view text);
  void callAbPath(std::string_view text);
  void abMask(std::string_view text);
  void callAcceptOperate(std::string_view text);
  void callNaviteData(std::string_view text);
  void callIconNaviteData(std::string_view text);
  void IconSetActive(std::string_view text);
  void hideNavite(std::string_view text);
  void hideIconNavite(std::string_view text);
  void callSHowPP(std::string_view text);
  void OpenPrivacyPolicy(std::string_view text);
  void AdjustCanvasScalers(std::string_view text);
  void OnScreenResize(int w, int h);

  static std::vector<bool> StringToBoolList(std::string_view text, char separator);
  // A picture from base64 file data; empty when the data is bad, too large or no picture.
  static engine::Sprite ConvertFromBase64(std::string_view text);
  // A picture from file bytes (PNG, JPEG, ...), refused above the size limits before decoding.
  static engine::Sprite PictureFromBytes(std::span<const uint8_t> bytes);

  ChannelObj MakeChannelObj() const;

 private:
  void ResetChannel();
  void SceneLoaded();
  // Reads the channel JSON key by key; false (with a log line) at the first bad key.
  bool ReadChannel(std::string_view text);

  bool instance_ = false;
  int sceneListener_ = 0;
};

}  // namespace game
