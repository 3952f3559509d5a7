/*
 * Turns named host messages into calls on one surviving component, which parses the text and runs
 * the callback waiting for that answer. Receive looks the name up in a table of member functions;
 * the handlers then take a callback either from a single slot or from the front of a queue, so
 * queued answers are matched to requests purely by arrival order. Awake has to claim the instance
 * and install the receiver before any command is sent. Channel fields persist between messages,
 * and the layout code works from the camera size recorded at scene load.
 */
#include "game/publisher/ClientIdeMessage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/host.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"
#include "game/publisher/base64.h"

namespace game {
namespace {

using engine::Log;
using Json = nlohmann::json;

// Pictures larger than this, in file bytes or pixels a side, are refused before decoding.
constexpr size_t kMaxPictureBytes = 4u * 1024 * 1024;
// The side limit matters separately from the byte limit, since a small compressed file can unpack
// to a huge image. At four bytes a pixel, 4096 by 4096 already takes 64 MiB.
constexpr int kMaxPictureSide = 4096;

// Accepts a text only if the whole of it is a decimal int: "12" and "-3" pass, while "12a", "+5",
// " 7", an empty text and values beyond int give nullopt.
std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops quietly at the first foreign character, so the end pointer must be compared
  // to catch trailing text.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Returns a view into the caller's text, so it must not outlive it. The casts are needed because
// isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The size test has to come first: this form of std::equal reads as many characters from b as a
// has.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Precondition: the queue is not empty. Callers test that first. The entry is removed before it is
// run, so a callback may queue a new request without disturbing this one.
template <class T>
T PopOldest(std::deque<T>& queue) {
  T oldest = std::move(queue.front());
  queue.pop_front();
  return oldest;
}

using Handler = void (ClientIdeMessage::*)(std::string_view);
const std::map<std::string, Handler, std::less<>>& Handlers() {
  // The strings are the names the host sends, so renaming a method here must leave its string
  // alone. Built once, on the first lookup. OnScreenResize has no entry and cannot be reached by a
  // host message.
  static const std::map<std::string, Handler, std::less<>> table = {
      {"callMsg", &ClientIdeMessage::callMsg},
      {"callFail", &ClientIdeMessage::callFail},
      {"callChannel", &ClientIdeMessage::callChannel},
      {"callImgArr", &ClientIdeMessage::callImgArr},
      {"callBool", &ClientIdeMessage::callBool},
      {"callYSVal", &ClientIdeMessage::callYSVal},
      {"callAbPath", &ClientIdeMessage::callAbPath},
      {"abMask", &ClientIdeMessage::abMask},
      {"callAcceptOperate", &ClientIdeMessage::callAcceptOperate},
      {"callNaviteData", &ClientIdeMessage::callNaviteData},
      {"callIconNaviteData", &ClientIdeMessage::callIconNaviteData},
      {"IconSetActive", &ClientIdeMessage::IconSetActive},
      {"hideNavite", &ClientIdeMessage::hideNavite},
      {"hideIconNavite", &ClientIdeMessage::hideIconNavite},
      {"callSHowPP", &ClientIdeMessage::callSHowPP},
      {"OpenPrivacyPolicy", &ClientIdeMessage::OpenPrivacyPolicy},
      {"AdjustCanvasScalers", &ClientIdeMessage::AdjustCanvasScalers},
  };
  return table;
}

// Typed reads of one key: a missing key gives the default, a wrong type throws json's type_error.
std::string ReadString(const Json& j, const char* key) { return j.contains(key) ? j.at(key).get<std::string>() : ""; }
// Only a JSON true or false is accepted; 1 or "true" throws, and ReadChannel turns that into a log
// line and a refusal.
bool ReadBool(const Json& j, const char* key) {
  if (!j.contains(key)) return false;
  if (!j.at(key).is_boolean()) throw std::invalid_argument(std::string("\"") + key + "\" is no boolean");
  return j.at(key).get<bool>();
}
int ReadInt(const Json& j, const char* key) {
  if (!j.contains(key)) return 0;
  if (!j.at(key).is_number_integer()) throw std::invalid_argument(std::string("\"") + key + "\" is no integer");
  const auto v = j.at(key).get<int64_t>();
  // The value is read as 64 bits first so that 2147483648, one past the int range, is refused
  // instead of being narrowed to a negative number.
  if (v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
  return static_cast<int>(v);
}
// Checks the type ahead of ReadString so that the error names the offending key. A null value is
// refused too, while a missing key gives an empty text.
std::string ReadText(const Json& j, const char* key) {
  if (j.contains(key) && !j.at(key).is_string())
    throw std::invalid_argument(std::string("\"") + key + "\" is no string");
  return ReadString(j, key);
}

}  // namespace

// Looks for the component whose Awake has claimed the role; one that has not yet done so, or a
// duplicate, is passed over.
ClientIdeMessage* ClientIdeMessage::Instance(engine::World& world) {
  for (ClientIdeMessage* m : world.FindObjectsOfType<ClientIdeMessage>(true))
    if (m->instance_) return m;
  return nullptr;
}

void ClientIdeMessage::Awake() {
  // A second copy, such as one from reloading the scene that holds it, removes itself here. Its
  // instance_ stays false, which keeps OnEnable and OnDestroy from touching the first copy's
  // registrations.
  if (ClientIdeMessage* first = Instance(world()); first && first != this) {
    world().Destroy(gameObject());
    Log::Info("销毁自身");
    return;
  }
  Log::Info("赋值自身instance");
  instance_ = true;
  gameObject().DontDestroyOnLoad();
  ResetChannel();
  // The receiver function can outlive this component, so it holds a Ref and checks it on each
  // message instead of capturing this.
  engine::Ref<ClientIdeMessage> self(this);
  world().host().SetReceiver([self](const engine::HostMessage& m) {
    if (ClientIdeMessage* receiver = self.get())
      receiver->Receive(m);
    else
      Log::Warning("host message '", m.method, "' arrived after its receiver was removed; dropped");
  });
  // Sent last, so that the receiver is already installed and the channel fields are reset when the
  // host reacts to it.
  ClientIdeSystem::Control(world(), ClientIde::Ready);
}

void ClientIdeMessage::OnEnable() {
  // A nonzero sceneListener_ means already subscribed, so disabling and enabling again does not
  // add a second listener.
  if (!instance_ || sceneListener_ != 0) return;
  engine::Ref<ClientIdeMessage> self(this);
  sceneListener_ = world().scenes().AddLoadedListener([self](const engine::SceneInfo&) {
    if (ClientIdeMessage* receiver = self.get()) receiver->SceneLoaded();
  });
}

void ClientIdeMessage::OnDestroy() {
  if (sceneListener_ != 0) world().scenes().RemoveLoadedListener(sceneListener_);
  // Only the claimed instance clears the receiver; otherwise destroying a duplicate would cut off
  // the live one.
  if (instance_) world().host().SetReceiver(nullptr);
}

void ClientIdeMessage::ResetChannel() {
  initChannel = Channel::Null;
  showSideCard = showMail = moreGames = ysclBtn = showAdIcon = showLogout = false;
  mail.clear();
  platform = Platform::Null;
  safeSize = 0;
}

void ClientIdeMessage::Receive(const engine::HostMessage& message) {
  const auto& table = Handlers();
  auto it = table.find(message.method);
  if (it == table.end()) {
    Log::Error("ClientIdeMessage: no host message called \"", message.method, "\"");
    return;
  }
  (this->*(it->second))(message.text);
}

// --- video results ---

void ClientIdeMessage::callMsg(std::string_view text) {
  Log::Info("接收成功");
  // An empty text is no success: the callback stays in its slot and can still be run by a later
  // callMsg or callFail.
  if (text.empty() || !Action) return;
  BoolCallback callback = std::move(Action);
  // The slot is emptied before the call, so a callback that asks for another video can store its
  // successor without it being erased afterwards.
  Action = nullptr;
  callback(true);
}

void ClientIdeMessage::callFail(std::string_view text) {
  Log::Info("err：", text);
  if (!Action) return;
  BoolCallback callback = std::move(Action);
  Action = nullptr;
  callback(false);
}

// --- channel record ---

bool ClientIdeMessage::ReadChannel(std::string_view text) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches along with arrays and plain values.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("ClientIdeMessage: channel record is no JSON object: ", text.substr(0, 200));
    return false;
  }
  try {
    const std::string channelName = ReadText(j, "channelName");
    // Presence is tested apart from the text because ReadText gives "" for a missing key. Missing
    // means Channel::Null, whereas a present but unknown name rejects the record.
    if (j.contains("channelName")) {
      auto c = ChannelFromName(channelName);
      if (!c) throw std::invalid_argument("\"channelName\" " + channelName + " is no channel");
      initChannel = *c;
    } else {
      initChannel = Channel::Null;
    }
    mail = ReadText(j, "mail");
    moreGames = ReadBool(j, "moreGames");
    ysclBtn = ReadBool(j, "ysclBtn");
    showMail = ReadBool(j, "showMail");
    showAdIcon = ReadBool(j, "showAdIcon");
    showExit = ReadBool(j, "showExit");
    showLogout = ReadBool(j, "showLogout");
    const std::string platformName = ReadText(j, "platform");
    if (j.contains("platform")) {
      auto p = PlatformFromName(platformName);
      if (!p) throw std::invalid_argument("\"platform\" " + platformName + " is no platform");
      platform = *p;
    } else {
      platform = Platform::Null;
    }
    showSideCard = ReadBool(j, "showSideCard");
    safeSize = ReadInt(j, "safeSize");
    // A new vector is made each time, so whoever still holds the earlier shared pointer keeps its
    // old list unchanged.
    entranceArr = std::make_shared<std::vector<bool>>(StringToBoolList(ReadText(j, "entrance"), '_'));
    SCIauthor = ReadText(j, "SCIauthor");
    SCInumber = ReadText(j, "SCInumber");
    AGE = ReadInt(j, "AGE");
  } catch (const std::exception& e) {
    Log::Error("ClientIdeMessage: channel record: ", e.what());
    return false;
  }
  return true;
}

void ClientIdeMessage::callChannel(std::string_view text) {
  // An empty message is a valid answer: the fields keep their present values and the oldest
  // request is served with them.
  if (text.empty()) {
    Log::Info("使用默认参数");
  } else if (!ReadChannel(text)) {
    return;  // the oldest request keeps waiting
  }
  if (ActionCh.empty()) return;
  ChannelCallback callback = PopOldest(ActionCh);
  if (callback) callback(MakeChannelObj());
}

ChannelObj ClientIdeMessage::MakeChannelObj() const {
  return ChannelObj(initChannel, platform, mail, moreGames, ysclBtn, showMail, showAdIcon, showLogout, showExit,
                    showSideCard, safeSize, entranceArr, SCIauthor, SCInumber, AGE);
}

// Every piece yields exactly one entry, so positions stay aligned with the sender's. "true_
// FALSE_x" gives true, false, false with an error logged for "x"; "true_" gives two entries, the
// last one false and logged. An empty text gives an empty list.
std::vector<bool> ClientIdeMessage::StringToBoolList(std::string_view text, char separator) {
  std::vector<bool> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t cut = text.find(separator, start);
    std::string_view piece = text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    std::string_view word = Trim(piece);
    if (EqualsIgnoringCase(word, "true")) {
      out.push_back(true);
    } else if (EqualsIgnoringCase(word, "false")) {
      out.push_back(false);
    } else {
      out.push_back(false);
      Log::Error("无法将字符串 '", piece, "' 转换为布尔值");
    }
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return out;
}

// --- images ---

engine::Sprite ClientIdeMessage::ConvertFromBase64(std::string_view text) {
  // The limit is handed to the decoder as well, so oversized data is refused there and not only
  // after it has been unpacked.
  auto bytes = DecodeBase64(text, kMaxPictureBytes);
  if (!bytes) {
    Log::Error("ClientIdeMessage: picture data is no base64 or larger than ", kMaxPictureBytes, " bytes; refused");
    return {};
  }
  return PictureFromBytes(*bytes);
}

engine::Sprite ClientIdeMessage::PictureFromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxPictureBytes) {
    Log::Error("ClientIdeMessage: picture of ", bytes.size(), " bytes is larger than ", kMaxPictureBytes, "; refused");
    return {};
  }
  int w = 0, h = 0;
  // Reads only the dimensions, so that the limits below are applied before Decode allocates the
  // pixels.
  if (!engine::Texture::ReadSize(bytes, w, h)) {
    Log::Error("ClientIdeMessage: picture data is no readable image");
    return {};
  }
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    Log::Error("ClientIdeMessage: picture of ", w, "x", h, " is larger than ", kMaxPictureSide, " a side; refused");
    return {};
  }
  engine::Sprite sprite;
  sprite.texture = engine::Texture::Decode(bytes, "CustomizeImg");
  if (sprite.texture) sprite.name = "CustomizeImg";
  return sprite;
}

// The text is an index, "_ZEB_", then base64 data, and anything from a second separator on is
// ignored. "2_ZEB_" carries no data and delivers customizeImgArr[1]; with data after the
// separator, that picture is delivered instead. The index must be a number in both cases.
void ClientIdeMessage::callImgArr(std::string_view text) {
  constexpr std::string_view kSeparator = "_ZEB_";
  const size_t cut = text.find(kSeparator);
  if (cut == std::string_view::npos) {
    Log::Error("ClientIdeMessage: image message without \"_ZEB_\"");
    return;
  }
  std::string_view indexText = text.substr(0, cut);
  std::string_view data = text.substr(cut + kSeparator.size());
  if (size_t next = data.find(kSeparator); next != std::string_view::npos) data = data.substr(0, next);
  const auto index = ParseInt(indexText);
  if (!index) {
    Log::Error("ClientIdeMessage: image index '", indexText.substr(0, 40), "' is no decimal number");
    return;
  }
  if (ActionIMG.empty()) return;
  if (!data.empty()) {
    engine::Sprite picture = ConvertFromBase64(data);
    // The request is consumed even if decoding failed; its callback then receives an empty sprite.
    ImageCallback callback = PopOldest(ActionIMG);
    if (callback) callback(picture);
    return;
  }
  // Indexes from the host count from 1. One outside the list leaves the request in the queue.
  if (*index < 1 || *index > static_cast<int>(customizeImgArr.size())) {
    Log::Error("ClientIdeMessage: image index ", *index, " names no default image");
    return;
  }
  ImageCallback callback = PopOldest(ActionIMG);
  if (callback) callback(customizeImgArr[static_cast<size_t>(*index - 1)]);
  Log::Info("没有自定义图片使用默认参数");
}

// --- questions and texts ---

void ClientIdeMessage::callBool(std::string_view text) {
  if (ActionBool.empty()) return;
  BoolCallback callback = PopOldest(ActionBool);
  // Only the exact text "true" counts as yes; "True", "1" and an empty text all give false.
  if (callback) callback(text == "true");
}

void ClientIdeMessage::callYSVal(std::string_view text) {
  if (text.empty()) Log::Info("没有接收到参数");
  // An empty text is still delivered, as an empty string, and uses up the waiting callback.
  if (!ActionString) return;
  TextCallback callback = std::move(ActionString);
  ActionString = nullptr;
  callback(std::string(text));
}

// The host gives the list as a JSON array of texts; an empty message is an empty list.
void ClientIdeMessage::callAbPath(std::string_view text) {
  std::vector<std::string> paths;
  if (!text.empty()) {
    Json j = Json::parse(text, nullptr, false);
    // The whole array is checked before anything is copied or consumed, so one element that is no
    // text leaves the callback waiting.
    if (j.is_discarded() || !j.is_array() || !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_string(); })) {
      Log::Error("ClientIdeMessage: path list is no JSON array of texts");
      return;
    }
    for (const Json& e : j) paths.push_back(e.get<std::string>());
  }
  if (!ActionAb) return;
  PathsCallback callback = std::move(ActionAb);
  ActionAb = nullptr;
  callback(paths);
}

// --- publisher screens (their screens are not part of these scenes yet) ---

void ClientIdeMessage::abMask(std::string_view) { Log::Error("ClientIdeMessage: abMask: no ZADMask in the scene"); }

void ClientIdeMessage::callAcceptOperate(std::string_view) {
  Log::Error("ClientIdeMessage: callAcceptOperate: no ZOperateFunction in the scene");
}

void ClientIdeMessage::callNaviteData(std::string_view text) {
  Log::Info("接受到调用命令================>");
  Json j = Json::parse(text, nullptr, false);
  Log::Info(j.is_discarded() || !j.is_object() ? "原生加载失败" : "请添加广告预制体");
}

void ClientIdeMessage::callIconNaviteData(std::string_view text) {
  Json j = Json::parse(text, nullptr, false);
  Log::Info(j.is_discarded() || !j.is_object() ? "原生ICON加载失败" : "请添加广告预制体");
}

void ClientIdeMessage::IconSetActive(std::string_view) {
  Log::Error("ClientIdeMessage: IconSetActive: no ADCanvasIconInfo in the scene");
}

void ClientIdeMessage::hideNavite(std::string_view) { Log::Info("请添加广告预制体"); }
void ClientIdeMessage::hideIconNavite(std::string_view) { Log::Info("请添加ICON广告预制体"); }

void ClientIdeMessage::callSHowPP(std::string_view) {
  Log::Error("ClientIdeMessage: callSHowPP: no ZPrivacyPolicy in the scene");
}

void ClientIdeMessage::OpenPrivacyPolicy(std::string_view) { world().scenes().LoadScene("ZPrivacyPolicy"); }

// --- screen shape ---

void ClientIdeMessage::SceneLoaded() {
  engine::Camera* camera = engine::Camera::main(world());
  // Must be recorded before AdjustCanvasScalers overwrites the camera's size. Later adjustments
  // start from this value, so repeated calls do not compound.
  if (camera && camera->orthographic()) OldorthographicSize = camera->orthographicSize();
  AdjustCanvasScalers("");
}

// An empty text uses the current screen size, otherwise the text must be "W_H" with two positive
// numbers, such as "1080_2400". A malformed text changes nothing.
void ClientIdeMessage::AdjustCanvasScalers(std::string_view text) {
  float screenW = static_cast<float>(world().screen().width);
  float screenH = static_cast<float>(world().screen().height);
  if (!text.empty()) {
    const size_t cut = text.find('_');
    auto w = cut == std::string_view::npos ? std::nullopt : ParseInt(text.substr(0, cut));
    auto h = cut == std::string_view::npos ? std::nullopt : ParseInt(text.substr(cut + 1));
    if (!w || !h || *w <= 0 || *h <= 0) {
      Log::Error("ClientIdeMessage: screen size '", text.substr(0, 40), "' is not W_H; nothing adjusted");
      return;
    }
    screenW = static_cast<float>(*w);
    screenH = static_cast<float>(*h);
  }
  if (width <= 0 || height <= 0 || screenH <= 0) {
    Log::Error("ClientIdeMessage: design or screen size of zero; nothing adjusted");
    return;
  }
  const float current = screenW / screenH;
  const float design = static_cast<float>(width) / static_cast<float>(height);
  // Screens narrower than the design shape get 0 and all others 1. For the 1080 by 1920 design the
  // dividing ratio is 0.5625.
  const float match = current < design ? 0.0f : 1.0f;
  engine::Camera* camera = engine::Camera::main(world());
  if (camera && camera->orthographic()) {
    // Widens the view on narrow screens so the design width stays visible. With a recorded size of
    // 5, a 1080 by 2400 screen has ratio 0.45 and gets 0.5625 * 5 / 0.45 = 6.25. At ratio 0.75 the
    // candidate is 3.75, and the max keeps it at 5.
    const float candidate = design * OldorthographicSize / current;
    camera->SetOrthographicSize(std::max(candidate, OldorthographicSize));
  }
  for (engine::CanvasScaler* scaler : world().FindObjectsOfType<engine::CanvasScaler>()) {
    scaler->matchWidthOrHeight = match;
    Log::Info("Canvas ReferenceResolution: (", scaler->referenceResolution.x, ", ", scaler->referenceResolution.y, ")");
  }
}

void ClientIdeMessage::OnScreenResize(int w, int h) { Log::Info("Window resized to: ", w, "x", h); }

}  // namespace game
