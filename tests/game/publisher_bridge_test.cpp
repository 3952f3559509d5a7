// The host command bridge and the host message receiver: routes, waiting callbacks, the channel
// record, pictures, the screen shape, and host messages of every malformed kind.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/ClientIdeSystem.h"

namespace {

using game::ClientIdeMessage;
using game::ClientIdeSystem;
using game::Channel;
using game::Platform;

// A 3 by 2 red PNG, and a PNG header that claims 5000 pixels across.
constexpr const char* kSmallPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=";
constexpr const char* kWidePng =
    "iVBORw0KGgoAAAANSUhEUgAAE4gAAAAQCAYAAAD6m5W2AAAADElEQVR4nGNgoD0AAABkAAGGZDw1AAAAAElFTkSuQmCC";

// One world with a live receiver. The log is a member, so it is already capturing when the
// constructor body adds the receiver, and the start-up lines can be checked. Adding the receiver
// sends "onReady", so the command list of each test begins with one entry.
class Bridge : public ::testing::Test {
 protected:
  Bridge() {
    receiverObject = &world.CreateObject("ClientIdeMessage");
    receiver = &receiverObject->AddComponent<ClientIdeMessage>();
  }
  // Delivers one host message the way the host does: queued, then handed over between frames.
  void Host(std::string_view method, std::string_view text = "") {
    // Post just queues the message; the handler runs during the step, so checks made before it
    // would still see the old state.
    world.host().Post(method, text);
    world.Step(1.0f / 60);
  }
  // Needs at least one sent command, which "onReady" provides. It refers to the newest entry, so
  // read it right after the command under test.
  const engine::HostCommand& Last() { return world.host().commands().back(); }
  size_t Sent() { return world.host().commands().size(); }

  engine::World world;
  engine::GameObject* receiverObject = nullptr;
  ClientIdeMessage* receiver = nullptr;
  engine::LogCapture log;
};

// --- commands ---

TEST_F(Bridge, TheReceiverSaysItIsReadyOnceAndASecondOneIsRemoved) {
  ASSERT_EQ(Sent(), 1u);
  EXPECT_EQ(Last().method, "onReady");
  EXPECT_TRUE(log.Contains("赋值自身instance"));
  bool paid = false;
  // A waiting callback and a changed AGE are put on the first receiver, so that any reset or
  // takeover by the second one would show.
  ClientIdeSystem::Control(world, "ADShowVideo", "buy", true, [&](bool ok) { paid = ok; });
  receiver->AGE = 3;
  auto& second = world.CreateObject("second");
  second.AddComponent<ClientIdeMessage>();
  // The step lets the removal of the second receiver complete before the count.
  world.Step(1.0f / 60);
  EXPECT_TRUE(log.Contains("销毁自身"));
  EXPECT_EQ(world.FindObjectsOfType<ClientIdeMessage>(true).size(), 1u);
  EXPECT_EQ(ClientIdeMessage::Instance(world), receiver);
  EXPECT_EQ(world.host().commands().size(), 2u);  // onReady and the video, nothing from the copy
  EXPECT_EQ(receiver->AGE, 3);
  // Delivery still reaches the first receiver, and the callback left there before the copy
  // appeared is the one that runs.
  Host("callMsg", "ok");
  EXPECT_TRUE(paid);
}

TEST_F(Bridge, TheTestFlagPutsTestBeforeTheNameAndTheVideoCallbackWaits) {
  // An optional tells "not called yet" apart from "called with false", which a plain bool could
  // not.
  std::optional<bool> result;
  // The flag changes just the name sent to the host: "ADShowVideo" leaves as "TestADShowVideo",
  // while the callback is still stored as for the plain video command.
  ClientIdeSystem::Control(world, "ADShowVideo", "buy", true, [&](bool ok) { result = ok; });
  EXPECT_EQ(Last().method, "TestADShowVideo");
  EXPECT_EQ(Last().text, "buy");
  EXPECT_TRUE(log.Contains("<color=#005aff> ============== Cell: TestADShowVideo , parame: buy ============ </color>"));
  EXPECT_TRUE(static_cast<bool>(receiver->Action));
  ClientIdeSystem::Control(world, "ADShowNative", "108", true);
  EXPECT_EQ(Last().method, "TestADShowNative");
  // A whole number is accepted as parameter and goes out as its decimal text.
  ClientIdeSystem::Control(world, "onReqOperate", 1);
  EXPECT_EQ(Last().text, "1");
  EXPECT_FALSE(result.has_value());
}

TEST_F(Bridge, OfTwoVideoCommandsOnlyTheSecondCallbackRuns) {
  int first = 0, second = 0;
  // Video callbacks share a single slot, Action, so the second command overwrites the first
  // callback without running it. Channel, picture and shortcut requests differ: those queue.
  ClientIdeSystem::Control(world, "ADShowVideo", [&](bool) { ++first; });
  ClientIdeSystem::Control(world, "ADShowVideo", "Lucky bag rain", [&](bool) { ++second; });
  Host("callMsg", "done");
  // The first "done" used up the slot, so this one must find nothing to call and the count stays
  // at 1.
  Host("callMsg", "done");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(Bridge, AnEmptyCallMsgLeavesTheVideoCallbackWaitingForCallFail) {
  std::vector<bool> results;
  ClientIdeSystem::Control(world, "ADShowVideo", [&](bool ok) { results.push_back(ok); });
  // An empty text is logged as received but does not count as an answer. The callback keeps its
  // slot, and the following callFail is what runs it, with false.
  Host("callMsg", "");
  EXPECT_TRUE(log.Contains("接收成功"));
  EXPECT_TRUE(results.empty());
  Host("callFail", "closed");
  EXPECT_TRUE(log.Contains("err：closed"));
  EXPECT_EQ(results, std::vector<bool>{false});
  Host("callFail", "again");  // nothing waits: only the line
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(Bridge, ThePlainRouteDropsCallbacksOfOtherNamesAndShortcutsQueue) {
  int ran = 0;
  // On this route only certain command names keep a callback. For the others it is dropped at
  // once, which the two answers below confirm by running nothing.
  ClientIdeSystem::Control(world, "onEnterGame", [&](bool) { ++ran; });
  ClientIdeSystem::Control(world, "onLogout", "", [&](bool) { ++ran; });
  EXPECT_TRUE(receiver->ActionBool.empty());
  Host("callMsg", "x");
  Host("callBool", "true");
  EXPECT_EQ(ran, 0);

  std::vector<std::string> order;
  // Shortcut requests wait in a queue and each callBool answers the oldest. Two requests followed
  // by "True" and "true" give "1:false" and then "2:true".
  ClientIdeSystem::Control(world, "onInstallShortcut", "", [&](bool b) { order.push_back(b ? "1:true" : "1:false"); });
  ClientIdeSystem::Control(world, "isStartupByShortcut", "", [&](bool b) { order.push_back(b ? "2:true" : "2:false"); });
  EXPECT_TRUE(log.Contains("<color=#fbff00> ============== Cell: onInstallShortcut , parame:  ============ </color>"));
  Host("callBool", "True");  // only lower-case "true" is yes
  EXPECT_EQ(order, std::vector<std::string>{"1:false"});
  Host("callBool", "true");
  EXPECT_EQ(order, (std::vector<std::string>{"1:false", "2:true"}));
}

TEST_F(Bridge, AudioCommandsUseTheMethodTableAndAPointForDecimals) {
  // Audio parameters are joined as name_flag_number_number. 0.5f becomes "0.5" and 2.0f becomes
  // "2": decimals use a point, and whole values carry no fraction.
  ClientIdeSystem::Control(world, game::ClientIde::SetMusic, "bgm", false, 0.5f, 2.0f);
  EXPECT_EQ(Last().method, "OpenMusic");
  EXPECT_EQ(Last().text, "bgm_false_0.5_2");
  // Omitted values keep their places in the text: the empty name leaves a leading underscore and
  // both numbers become 0.
  ClientIdeSystem::Control(world, 4, false);
  EXPECT_EQ(Last().method, "OpenSound");
  EXPECT_EQ(Last().text, "_false_0_0");
  ClientIdeSystem::Control(world, 1, "song");
  EXPECT_EQ(Last().text, "song_true_0_0");
  ClientIdeSystem::Control(world, 2, "hit", true, 1.5f, 0.0f);
  EXPECT_EQ(Last().text, "hit_true_1.5_0");
  // Entry 0 of the table is an empty method name. It is a valid index, so the command is still
  // sent.
  ClientIdeSystem::Control(world, 0);
  EXPECT_EQ(Last().method, "");
  const size_t before = Sent();
  // -1 and 9 lie just outside the table on either side. Each bad index costs one log line and
  // sends nothing, hence three lines and an unchanged count.
  for (int bad : {-1, 9, 1000}) ClientIdeSystem::Control(world, bad);
  EXPECT_EQ(Sent(), before);
  EXPECT_EQ(log.Count("is outside 0..8"), 3u);
}

TEST_F(Bridge, ThePolicyRouteSendsAnEmptyParameterAndTheTextArrives) {
  std::vector<std::string> texts;
  // The log line shows a descriptive text as the parameter, but the host receives an empty string;
  // both are checked because they differ on purpose of the route.
  ClientIdeSystem::Control(world, "YinSiZhengCeVal", [&](const std::string& t) { texts.push_back(t); });
  EXPECT_EQ(Last().text, "");
  EXPECT_TRUE(log.Contains("<color=#fbff00> ============== Cell: YinSiZhengCeVal , parame: 隐私政策内容 ============ </color>"));
  // Unlike callMsg, an empty text is an answer here: the callback runs with "" and is used up, so
  // the later "policy" reaches nobody.
  Host("callYSVal", "");
  EXPECT_TRUE(log.Contains("没有接收到参数"));
  EXPECT_EQ(texts, std::vector<std::string>{""});
  Host("callYSVal", "policy");
  EXPECT_EQ(texts.size(), 1u);
}

TEST_F(Bridge, ThePathListArrivesAsAJsonArrayAndBadListsKeepTheCallbackWaiting) {
  std::vector<std::vector<std::string>> lists;
  ClientIdeSystem::Control(world, "onAbPath", [&](const std::vector<std::string>& l) { lists.push_back(l); });
  // One entry that is not a string refuses the whole list, and so does cut JSON. No partial list
  // is delivered, and the callback stays for the valid message that follows.
  Host("callAbPath", "[\"a\", 3]");
  Host("callAbPath", "[\"a\"");
  EXPECT_TRUE(lists.empty());
  Host("callAbPath", "[\"a\",\"b\"]");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], (std::vector<std::string>{"a", "b"}));
}

TEST(BridgeWithoutReceiver, ACommandWithACallbackDepositsNothingAndSendsNothing) {
  engine::World world;
  engine::LogCapture log;
  // With no receiver there is nowhere for a callback to wait, so the command is held back as well;
  // sending it would bring an answer that nobody could take.
  ClientIdeSystem::Control(world, "ADShowVideo", [](bool) {});
  ClientIdeSystem::Control(world, "onChannelInfo", [](const game::ChannelObj&) {});
  EXPECT_TRUE(world.host().commands().empty());
  EXPECT_EQ(log.Count("no ClientIdeMessage alive"), 2u);
  ClientIdeSystem::Control(world, "onEnterGame");  // no callback: goes out
  EXPECT_EQ(world.host().commands().size(), 1u);
}

// --- channel record ---

TEST_F(Bridge, AChannelRecordSetsGivenKeysAndDefaultsTheRest) {
  // Old values are planted first, so the checks can tell a field reset to its default from one
  // that was never touched.
  receiver->showMail = true;
  receiver->SCIauthor = "old";
  std::vector<game::ChannelObj> got;
  ClientIdeSystem::Control(world, "onChannelInfo", [&](const game::ChannelObj& c) { got.push_back(c); });
  // The second request waits its turn: one record answers one callback, which is why just a single
  // entry has arrived after the first message.
  ClientIdeSystem::Control(world, "onChannelInfo", [&](const game::ChannelObj& c) { got.push_back(c); });
  Host("callChannel", R"({"channelName":"huawei","AGE":3})");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].initChannel, Channel::huawei);
  EXPECT_EQ(got[0].AGE, 3);
  EXPECT_EQ(got[0].platform, Platform::Null);
  EXPECT_FALSE(got[0].showMail);
  EXPECT_EQ(got[0].SCIauthor, "");
  EXPECT_TRUE(got[0].entranceArr->empty());
  EXPECT_EQ(got[0].entranceArr, receiver->entranceArr);  // shared, not copied
  // An empty record skips parsing and answers the next callback with what the receiver holds now,
  // so huawei from the previous message is still there.
  Host("callChannel", "");
  EXPECT_TRUE(log.Contains("使用默认参数"));
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].initChannel, Channel::huawei);
}

TEST_F(Bridge, ABadChannelRecordKeepsEarlierFieldsAndRunsNoCallback) {
  struct Case {
    const char* json;
    Channel channel;  // what initChannel holds afterwards
    std::string mail;
  };
  // Fields are applied in order until the first bad one, and earlier ones are not rolled back. For
  // oppo the channel and mail "m" are written, then moreGames fails and AGE stays 2 instead of 4.
  // For xiaomi the absent mail has already become "" when the platform is refused. A wrong channel
  // name stops before anything is written.
  const Case cases[] = {
      {R"({"channelName":"huawei")", Channel::vivo, "keep"},                                // cut JSON
      {R"([1,2])", Channel::vivo, "keep"},                                                  // no object
      {R"({"channelName":"Huawei","mail":"m"})", Channel::vivo, "keep"},                    // wrong case
      {R"({"channelName":"oppo","mail":"m","moreGames":"yes","AGE":4})", Channel::oppo, "m"},  // wrong type
      {R"({"channelName":"xiaomi","platform":"android"})", Channel::xiaomi, ""},            // unknown platform
      {R"({"channelName":"wx","AGE":99999999999})", Channel::wx, ""},                       // out of range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Restored for every case, since an earlier case may already have overwritten these fields.
    receiver->initChannel = Channel::vivo;
    receiver->mail = "keep";
    receiver->AGE = 2;
    int ran = 0;
    // The callback of the previous case is still waiting and refers to that case's counter, which
    // no longer exists. Clearing the queue keeps it from running and makes the size of 1 below
    // count this case's request alone.
    receiver->ActionCh.clear();
    ClientIdeSystem::Control(world, "onChannelInfo", [&](const game::ChannelObj&) { ++ran; });
    log.Clear();
    Host("callChannel", c.json);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(receiver->ActionCh.size(), 1u);
    EXPECT_EQ(receiver->initChannel, c.channel);
    EXPECT_EQ(receiver->mail, c.mail);
    EXPECT_EQ(receiver->AGE, 2);
    EXPECT_EQ(log.Count("channel record"), 1u);
  }
}

TEST_F(Bridge, TheEntranceListGivesOneEntryPerPieceAndLogsTheBadOnes) {
  // Every piece keeps its position: "true", "false", "" and "True" give four entries, with the
  // unreadable empty one stored as false and logged. Dropping it would shift the later flags.
  Host("callChannel", R"({"entrance":"true_false__True"})");
  EXPECT_EQ(*receiver->entranceArr, (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(log.Count("无法将字符串 '' 转换为布尔值"), 1u);
  // An empty text is an empty list, not a list with one unreadable piece.
  EXPECT_TRUE(ClientIdeMessage::StringToBoolList("", '_').empty());
  // Surrounding spaces and letter case are ignored here, in contrast to callBool, where "True"
  // means no.
  EXPECT_EQ(ClientIdeMessage::StringToBoolList(" FALSE _ true ", '_'), (std::vector<bool>{false, true}));
  EXPECT_EQ(ClientIdeMessage::StringToBoolList("yes", '_'), std::vector<bool>{false});
  EXPECT_TRUE(log.Contains("无法将字符串 'yes' 转换为布尔值"));
}

// --- pictures ---

TEST_F(Bridge, AnImageMessageWithDataAnswersWithThePictureAndWithoutWithTheDefault) {
  engine::Sprite first, second;
  first.name = "one";
  second.name = "two";
  // These are the defaults for messages without data. The number in a message counts from 1, so
  // "2_ZEB_" picks index 1, the sprite named "two".
  receiver->customizeImgArr = {first, second};
  std::vector<engine::Sprite> got;
  for (int i = 0; i < 2; ++i)
    ClientIdeSystem::Control(world, "CustomizeImg", 2, [&](const engine::Sprite& s) { got.push_back(s); });
  EXPECT_TRUE(log.Contains("<color=#fbff11> ============== Cell: CustomizeImg , parame: 2 ============ </color>"));
  Host("callImgArr", "2_ZEB_");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "two");
  EXPECT_TRUE(log.Contains("没有自定义图片使用默认参数"));
  // With data after the separator the decoded picture is used and the defaults are not consulted.
  // Its size of 3 by 2 and the red pixel prove that it is the one sent.
  Host("callImgArr", std::string("1_ZEB_") + kSmallPng);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[1].texture);
  EXPECT_EQ(got[1].texture->width(), 3);
  EXPECT_EQ(got[1].texture->height(), 2);
  EXPECT_EQ(got[1].texture->GetPixel(0, 0), (engine::Rgba8{255, 0, 0, 255}));
}

TEST_F(Bridge, ABadImageMessageLeavesTheRequestWaiting) {
  receiver->customizeImgArr.resize(2);
  int ran = 0;
  ClientIdeSystem::Control(world, "CustomizeImg", "1", [&](const engine::Sprite&) { ++ran; });
  // With two defaults the valid numbers are 1 and 2. The list covers 0 and 3 just outside, a
  // missing separator, a number that is a letter, negative or empty, and a misspelt separator.
  for (const char* bad : {"0_ZEB_", "3_ZEB_", "2", "x_ZEB_", "-1_ZEB_", "_ZEB_", "2_ZEX_"}) {
    SCOPED_TRACE(bad);
    log.Clear();
    Host("callImgArr", bad);
    EXPECT_EQ(ran, 0);
    // The request must still be queued, so that a later well-formed message can answer it.
    EXPECT_EQ(receiver->ActionIMG.size(), 1u);
    EXPECT_FALSE(log.lines().empty());
  }
}

TEST_F(Bridge, UnreadableOrOversizedPicturesAnswerWithNothing) {
  // Six megabytes of a legal Base64 letter, so the text cannot be turned down for its characters.
  const std::string huge(6 * 1024 * 1024, 'A');
  // Each text fails at a different point: illegal characters, three decoded bytes that are no
  // picture, a header with too large a width, and sheer length.
  for (const std::string& data : {std::string("!!notbase64"), std::string("AAAA"), std::string(kWidePng), huge}) {
    SCOPED_TRACE(data.substr(0, 20));
    std::vector<engine::Sprite> got;
    ClientIdeSystem::Control(world, "CustomizeImg", 1, [&](const engine::Sprite& s) { got.push_back(s); });
    log.Clear();
    Host("callImgArr", "1_ZEB_" + data);
    // A readable number with a bad picture does use up the request: the callback runs once with an
    // empty sprite. That differs from a malformed message, which leaves the request waiting.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]);
    EXPECT_TRUE(receiver->ActionIMG.empty());
    EXPECT_FALSE(log.lines().empty());
  }
  EXPECT_FALSE(ClientIdeMessage::ConvertFromBase64(kWidePng));
}

// --- screen shape ---

TEST_F(Bridge, ANarrowScreenWidensTheOrthographicViewAndAWideOneKeepsIt) {
  auto& cam = world.CreateObject("cam");
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(5);
  auto& canvas = world.CreateObject("canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
  scaler.matchWidthOrHeight = 0.5f;
  // The design shape is 1080 by 1920 with a half height of 5. Both the view size and the scaler's
  // choice are worked out against it.
  receiver->width = 1080;
  receiver->height = 1920;
  receiver->OldorthographicSize = 5;
  Host("AdjustCanvasScalers", "1080_2340");
  // Keeping the designed width visible needs 5 * (2340/1080) / (1920/1080), which is 6.09. The
  // canvas then matches the width, so the factor is 0.
  EXPECT_NEAR(camera.orthographicSize(), 6.09f, 0.01f);
  EXPECT_EQ(scaler.matchWidthOrHeight, 0.0f);
  EXPECT_TRUE(log.Contains("Canvas ReferenceResolution: "));
  // 1536/2048 is 0.75, wider than the design's 0.5625, so the view returns to 5. It is computed
  // from the stored old size, not from the 6.09 left by the previous message, so repeated messages
  // do not add up.
  Host("AdjustCanvasScalers", "1536_2048");
  EXPECT_FLOAT_EQ(camera.orthographicSize(), 5.0f);
  EXPECT_EQ(scaler.matchWidthOrHeight, 1.0f);
  for (const char* bad : {"1080x2340", "0_100", "_", "12_", "a_b", "1_2_3"}) {
    // A valid message writes 0 or 1, so an untouched 0.5 proves that the bad one was refused as a
    // whole.
    scaler.matchWidthOrHeight = 0.5f;
    Host("AdjustCanvasScalers", bad);
    EXPECT_EQ(scaler.matchWidthOrHeight, 0.5f) << bad;
  }
}

// --- anything the host may send ---

TEST_F(Bridge, MalformedHostMessagesNeverCrashOrChangeStoredValues) {
  // A stored setting and a receiver field serve as witnesses: neither may change, whatever arrives
  // below.
  world.settings().SetInt("coin", 120);
  receiver->AGE = 4;
  const std::string huge(1 << 20, '{');
  const char* methods[] = {"callMsg",       "callFail",          "callChannel",        "callImgArr",  "callBool",
                           "callYSVal",     "callAbPath",        "abMask",             "callAcceptOperate",
                           "callNaviteData", "callIconNaviteData", "IconSetActive",     "hideNavite",  "hideIconNavite",
                           "callSHowPP",    "AdjustCanvasScalers", "NoSuchMessage"};
  for (const char* m : methods)
    for (const std::string& text : {std::string("{\"cut"), huge, std::string("\xff\xfe_ZEB_\x01"), std::string()}) {
      // Everything is queued first, so 17 methods with 4 texts each, 68 messages, are handed over
      // in a single step. One bad message must not stop the ones behind it.
      world.host().Post(m, text);
    }
  world.Step(1.0f / 60);
  EXPECT_EQ(world.settings().GetInt("coin", 0), 120);
  // Even the empty callChannel text keeps AGE at 4, because it falls back on the receiver's
  // present values.
  EXPECT_EQ(receiver->AGE, 4);
  EXPECT_TRUE(log.Contains("原生加载失败"));
  EXPECT_TRUE(log.Contains("原生ICON加载失败"));
  EXPECT_TRUE(log.Contains("请添加ICON广告预制体"));
  // An unknown method name is logged and skipped.
  EXPECT_TRUE(log.Contains("no host message called \"NoSuchMessage\""));
}

}  // namespace
