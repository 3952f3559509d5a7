// Every host message the receiver knows, with any text. The first byte picks the message (one
// value past the list gives an unknown name); the rest is its text. The world is the small one
// the receiver needs: an orthographic main camera and a scaled canvas (rebuilt by the privacy
// scene the host may open), every kind of callback waiting, and default pictures to pick.
#include <array>
#include <cstdlib>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "fuzz/fuzz_support.h"
#include "game/publisher/ClientIdeMessage.h"

namespace {

using game::ClientIdeMessage;

constexpr std::array<std::string_view, 17> kMethods = {
    "callMsg",           "callFail",       "callChannel",        "callImgArr",    "callBool",
    "callYSVal",         "callAbPath",     "abMask",             "callAcceptOperate",
    "callNaviteData",    "callIconNaviteData", "IconSetActive",  "hideNavite",    "hideIconNavite",
    "callSHowPP",        "OpenPrivacyPolicy", "AdjustCanvasScalers"};

void BuildScreen(engine::World& world) {
  auto& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(5);
  auto& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasScaler>();
}

struct Stage {
  engine::World world;
  ClientIdeMessage* receiver = nullptr;
  Stage() {
    world.scenes().Register("ZPrivacyPolicy", 0, BuildScreen);
    BuildScreen(world);
    receiver = &world.CreateObject("ClientIdeMessage").AddComponent<ClientIdeMessage>();
    engine::Sprite picture;
    picture.texture = engine::Texture::Checker(4, 2, {1, 1, 1, 1}, {0, 0, 0, 1});
    picture.name = "default";
    receiver->customizeImgArr = {picture, picture};
    world.Step(1.0f / 60);
  }
  // One of each callback waits, so every message finds one to answer.
  void ArmCallbacks() {
    receiver->Action = [](bool) {};
    receiver->ActionIMG.assign(1, [](const engine::Sprite& s) {
      if (s.texture && (s.texture->width() <= 0 || s.texture->height() <= 0)) std::abort();
    });
    receiver->ActionCh.assign(1, [](const game::ChannelObj& c) {
      if (!c.entranceArr) std::abort();
    });
    receiver->ActionBool.assign(1, [](bool) {});
    receiver->ActionString = [](const std::string&) {};
    receiver->ActionAb = [](const std::vector<std::string>&) {};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  static Stage stageKeeper;  // lives for the whole fuzzing process
  static Stage* stage = (static_cast<void>(quiet), &stageKeeper);
  if (size == 0) return 0;
  const size_t pick = data[0] % (kMethods.size() + 1);
  const std::string_view method = pick < kMethods.size() ? kMethods[pick] : "NoSuchMessage";
  stage->ArmCallbacks();
  stage->world.host().Post(method, fuzz::Text(data + 1, size - 1));
  stage->world.Step(1.0f / 60);
  if (ClientIdeMessage::Instance(stage->world) != stage->receiver) std::abort();  // the receiver survives
  return 0;
}
