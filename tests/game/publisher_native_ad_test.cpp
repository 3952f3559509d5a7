// Native advert panels: the record read by field name, every layout of both panels, the reports
// and clicks, the icon placement, the mask, the receiver's advert messages with and without their
// objects, picture downloads against a local server (good and bad answers), and late answers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/advert_panels.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/web_requests.h"
#include "engine/render/screenshot.h"
#include "engine/ui/ui.h"
#include "game/publisher/ADCanvasIconInfo.h"
#include "game/publisher/ADCanvasInfo.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/ZADMask.h"
#include "game/publisher/ZEBNaviteAdData.h"
#include "support/http_test_server.h"

namespace {

using game::ADCanvasIconInfo;
using game::ADCanvasInfo;
using game::ZEBNaviteAdData;
using Json = nlohmann::json;
using testnet::HttpTestServer;
using testnet::Route;

// Builds a record as the host sends it, with one advert. creativeType picks the layout and the
// config holds just the close area's size and position, so isTest, closeBgBtn and isTextBtn are
// off unless a test adds them.
Json Record(int creativeType, Json pictures, int code = 200) {
  Json item = {{"adId", "ad-7"},          {"title", "Title line"},   {"source", "Source line"},
               {"clickBtnTxt", "Get it"}, {"imgUrlList", pictures}, {"creativeType", creativeType}};
  // Json::array is spelled out so that a single advert stays a list; nested braces alone leave
  // that to the library's guess.
  return {{"code", code},
          {"adList", Json::array({item})},
          {"config", {{"closeBtnWidth", 50}, {"closeBtnHeight", 40}, {"closePosX", 12}, {"closePosY", 30}}}};
}

// Encodes a real PNG of one colour. Tests tell pictures apart by their size, so each served file
// gets its own width.
std::string PngBytes(int w, int h) {
  std::vector<engine::Rgba8> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), engine::Rgba8{20, 200, 90, 255});
  auto bytes = engine::EncodePng(w, h, pixels);
  return {bytes.begin(), bytes.end()};
}

// Looks at the object's own flag and not at its parents: an object can count as shown here while
// its group is hidden. An empty reference counts as not shown.
bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeSelf(); }
bool HasPicture(const engine::Ref<engine::Image>& image) { return image && image->sprite.texture != nullptr; }

// The receiver alone, as a scene without advert objects has it.
class AdvertMessages : public ::testing::Test {
 protected:
  AdvertMessages() { world.CreateObject("ClientIdeMessage").AddComponent<game::ClientIdeMessage>(); }
  void Host(std::string_view method, std::string_view text = "") {
    world.host().Post(method, text);
    world.Step(1.0f / 60);
  }
  size_t Sent() { return world.host().commands().size(); }
  // Searches everything sent since the world was made, so a match may stem from an earlier record;
  // use the newest command or NewCommands when the timing matters.
  bool SentCommand(const std::string& method, const std::string& text) {
    for (const auto& c : world.host().commands())
      if (c.method == method && c.text == text) return true;
    return false;
  }
  // Steps frames in real time until `done` holds (downloads run on their own thread).
  template <class F>
  bool RunUntil(F done, double seconds = 10) {
    // Tests the condition before the first step and gives up with false at the deadline. It uses
    // the steady clock, since stepped frames say nothing about how long a download thread has run;
    // the short sleep leaves that thread time to work.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      world.Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void RunRealSeconds(double seconds) {
    // A condition that never holds makes the loop run its full time. This serves checks that
    // something does not happen.
    RunUntil([] { return false; }, seconds);
  }

  engine::World world;
  engine::LogCapture log;
};

// The receiver and the three advert objects of the menu and play scenes.
class AdvertPanels : public AdvertMessages {
 protected:
  // The base constructor has already made the receiver, so the panels are added to a world that
  // can handle host messages.
  AdvertPanels() {
    engine::World::BuildScope scope(world);
    build = content::AddAdvertPanels(world);
  }
  void SetUp() override {
    ASSERT_TRUE(build.panel && build.icon && build.mask);
    panel = build.panel;
    icon = build.icon;
    // Marks the command count after set-up, so "onReady" is left out of NewCommands. Tests move
    // the mark by assigning base again, mostly to leave out the show report.
    base = Sent();
  }
  size_t NewCommands() { return Sent() - base; }

  content::AdvertPanelsBuild build;
  ADCanvasInfo* panel = nullptr;
  ADCanvasIconInfo* icon = nullptr;
  size_t base = 0;
};

// --- the record ---

TEST(NaviteAdRecord, FieldsAreReadByNameAndMissingOrNullKeysStayEmpty) {
  // The second advert holds nothing but its id, and the icon names no vertical edge: absent keys
  // keep the defaults. An explicit null title is treated as absent, and the unknown key "extra" is
  // ignored.
  auto data = ZEBNaviteAdData::FromJson(
      R"({"code":200,"icon":{"type":2,"horizontal":"right","vertical_num":40},"config":{"isTest":true,"closePosY":30},)"
      R"("adList":[{"adId":"a1","imgUrlList":["u1","u2"],"creativeType":108,"title":null,"extra":[1,2]},{"adId":"a2"}]})");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->code, 200);
  ASSERT_EQ(data->adList.size(), 2u);
  EXPECT_EQ(data->adList[0].adId, "a1");
  EXPECT_EQ(data->adList[0].imgUrlList, (std::vector<std::string>{"u1", "u2"}));
  EXPECT_EQ(data->adList[0].creativeType, 108);
  EXPECT_EQ(data->adList[0].title, "");
  EXPECT_EQ(data->adList[1].adId, "a2");
  EXPECT_TRUE(data->config.isTest);
  EXPECT_FALSE(data->config.closeBgBtn);
  EXPECT_EQ(data->config.closePosY, 30);
  EXPECT_EQ(data->icon.type, 2);
  EXPECT_EQ(data->icon.horizontal, "right");
  EXPECT_EQ(data->icon.vertical, "");
  EXPECT_EQ(data->icon.vertical_num, 40);
  // An empty object is a valid record, not a failure. Its code is 0, so the panels would not show
  // it.
  auto empty = ZEBNaviteAdData::FromJson("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->code, 0);
  EXPECT_TRUE(empty->adList.empty());
}

TEST(NaviteAdRecord, AWrongTypeRefusesTheRecordAndNamesTheKey) {
  struct Case {
    const char* json;
    const char* named;
  };
  // One field of the wrong type refuses the whole record, and the line names its path, with the
  // list index. Nothing is converted: "200" as text, 200.5, true for a number and 1 for a boolean
  // all fail. 99999999999 is a whole number but does not fit an int.
  const Case cases[] = {
      {R"({"code":"200"})", "\"code\" is no integer"},
      {R"({"code":200.5})", "\"code\" is no integer"},
      {R"({"code":99999999999})", "\"code\" is no integer in range"},
      {R"({"adList":{}})", "\"adList\" is no list"},
      {R"({"adList":[3]})", "\"adList[0]\" is no object"},
      {R"({"adList":[{"creativeType":true}]})", "\"adList[0].creativeType\" is no integer"},
      {R"({"adList":[{"imgUrlList":"u"}]})", "\"adList[0].imgUrlList\" is no list"},
      {R"({"adList":[{"imgUrlList":["u",1]}]})", "\"adList[0].imgUrlList\" is no list of strings"},
      {R"({"config":{"closeBgBtn":1}})", "\"config.closeBgBtn\" is no boolean"},
      {R"({"config":[]})", "\"config\" is no object"},
      {R"({"icon":{"horizontal":5}})", "\"icon.horizontal\" is no string"},
      {R"([1,2])", "no JSON object"},
      {R"({"code":2)", "no JSON object"},
      {"", "no JSON object"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so a line written for an earlier one cannot satisfy the
    // check.
    engine::LogCapture log;
    EXPECT_FALSE(ZEBNaviteAdData::FromJson(c.json)) << c.json;
    EXPECT_TRUE(log.Contains(c.named)) << c.json;
  }
}

TEST(NaviteAdRecord, TheLogFormKeepsTheFieldOrderAndSurvivesBrokenText) {
  ZEBNaviteAdData data;
  data.code = 200;
  data.adList.push_back({});
  // The byte \xff is not valid UTF-8, on which the JSON library throws by default when writing.
  // Logging must cope, since such a title can arrive from outside.
  data.adList[0].title = "bad \xff text";
  const std::string text = data.ToJson();
  EXPECT_LT(text.find("\"adList\""), text.find("\"code\""));
  EXPECT_LT(text.find("\"code\""), text.find("\"config\""));
  EXPECT_LT(text.find("\"adId\""), text.find("\"title\""));
  // rfind with position 0 is a starts-with test. isTest follows directly after closeBgBtn, so the
  // fields come in a fixed order and not sorted by name, which would put the close sizes in
  // between.
  EXPECT_EQ(ZEBNaviteAdData::ToJson(data.config).rfind("{\"closeBgBtn\":false,\"isTest\":false", 0), 0u);
}

// --- messages without their objects ---

TEST_F(AdvertMessages, EachAdvertMessageWithoutItsObjectOnlyWritesItsLine) {
  const std::string record = Record(5, Json::array()).dump();
  struct Case {
    const char* method;
    std::string text;
    const char* line;
  };
  // The last two rows send broken JSON and a list: they get the load-failed line although the
  // panel is absent too, so the record is read before the object is looked up.
  const Case cases[] = {
      {"abMask", "", "abMask: no ZADMask in the scene"},
      {"callNaviteData", record, "请添加广告预制体"},
      {"callIconNaviteData", record, "请添加广告预制体"},
      {"IconSetActive", "true", "IconSetActive: no ADCanvasIconInfo in the scene"},
      {"hideNavite", "", "请添加广告预制体"},
      {"hideIconNavite", "", "请添加ICON广告预制体"},
      {"callNaviteData", "{\"code\":", "原生加载失败"},
      {"callIconNaviteData", "[]", "原生ICON加载失败"},
  };
  // No case may send a command: reporting an advert that no panel showed would tell the host
  // something untrue.
  const size_t before = Sent();
  for (const Case& c : cases) {
    log.Clear();
    Host(c.method, c.text);
    EXPECT_TRUE(log.Contains(c.line)) << c.method;
  }
  EXPECT_EQ(Sent(), before);
  log.Clear();
  Host("callNaviteData", record);
  EXPECT_TRUE(log.Contains("接受到调用命令================>"));
}

// --- the full panel ---

TEST_F(AdvertPanels, APanelStartsHiddenAndSetsItsOwnScalerForTheScreensShape) {
  EXPECT_FALSE(Shown(panel->NativeAd));
  EXPECT_TRUE(Shown(icon->Icon_NativeGroup));
  EXPECT_FALSE(Shown(icon->Icon_miniAD));
  auto* scaler = panel->gameObject().GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  // Height is matched on a wide screen and width on a tall one, with the two reference sides
  // swapped to suit.
  EXPECT_EQ(scaler->referenceResolution, (engine::Vec2{1024, 576}));  // the default screen is wider than high
  EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);

  engine::World tall;
  // The screen shape has to be set before the component is added, because the panel reads it while
  // being added; the checks below run without a single step.
  tall.screen() = {720, 1280};
  auto& obj = tall.CreateObject("panel");
  obj.AddComponent<engine::Canvas>();
  auto& own = obj.AddComponent<engine::CanvasScaler>();
  obj.AddComponent<ADCanvasInfo>();
  EXPECT_EQ(own.referenceResolution, (engine::Vec2{576, 1024}));
  EXPECT_EQ(own.matchWidthOrHeight, 0.0f);
}

TEST_F(AdvertPanels, LayoutsThatLackTheirPictureResetThePanelAndSendNothing) {
  // A record on show first, so that the reset is seen.
  Host("callNaviteData", Record(5, Json::array()).dump());
  ASSERT_TRUE(Shown(panel->NativeAd));
  // Each of these layouts needs its first picture. An empty address counts like a missing one, and
  // in the last record the second address does not make up for the empty first.
  const Json cases[] = {Record(2, Json::array({""})), Record(6, Json::array({""})), Record(8, Json::array()),
                        Record(102, Json::array()), Record(109, Json::array({"", "http://127.0.0.1:1/x.png"}))};
  for (const Json& record : cases) {
    const size_t before = Sent();
    Host("callNaviteData", record.dump());
    // The show report belongs to an advert that is really visible, so a layout that gives up must
    // not send it.
    EXPECT_EQ(Sent(), before) << record.dump();
    EXPECT_FALSE(Shown(panel->NativeAd)) << record.dump();
    EXPECT_EQ(panel->AdTitle->text, "Title line") << "the texts are written before the layout";
    for (const auto* group : {&panel->AdImageGroup, &panel->AdVideoGroup, &panel->AdThreeGroup})
      EXPECT_FALSE(Shown(*group)) << record.dump();
  }
}

TEST_F(AdvertPanels, ASmallPictureWithoutAddressStillShowsAndReports) {
  // The small layout is the exception: with the same empty address that stops types 2 and 6 it
  // still shows its texts and reports, leaving the picture blank.
  Host("callNaviteData", Record(7, Json::array({""})).dump());
  EXPECT_TRUE(Shown(panel->NativeAd));
  EXPECT_TRUE(Shown(panel->AdSmallGroup));
  EXPECT_FALSE(HasPicture(panel->AdSmallImage));
  EXPECT_TRUE(SentCommand("reportAdShow", "ad-7"));
  EXPECT_TRUE(log.Contains("加载SmallImage"));
  EXPECT_EQ(panel->adId, "ad-7");
}

TEST_F(AdvertPanels, TextOnlyShowsTheTextsAndReports) {
  // 5 and 105 are the text layouts, and 42, which matches no other layout, is handled the same
  // way. An address is supplied to prove that it is not requested.
  for (int type : {5, 105, 42}) {
    Host("callNaviteData", Record(type, Json::array({"http://127.0.0.1:1/never.png"})).dump());
    EXPECT_TRUE(Shown(panel->NativeAd)) << type;
    EXPECT_EQ(panel->AdTitle->text, "Title line");
    EXPECT_EQ(panel->AdSourceText->text, "Source line");
    EXPECT_EQ(panel->AdBtnText->text, "Get it");
    for (const auto* group : {&panel->AdImageGroup, &panel->AdVideoGroup, &panel->AdThreeGroup, &panel->AdSmallGroup})
      EXPECT_FALSE(Shown(*group)) << type;
    EXPECT_EQ(world.host().commands().back().method, "reportAdShow");
  }
  EXPECT_TRUE(log.Contains("=================>>>>>>>>>>>"));
  EXPECT_TRUE(log.Contains("============>希纳是"));
  EXPECT_EQ(engine::WebRequests::Of(world).pending(), 0u) << "text only downloads nothing";
}

TEST_F(AdvertPanels, OnlyCode200IsShownAndAnEmptyListIsLogged) {
  // The advert itself is complete, so the code alone keeps the panel hidden.
  Host("callNaviteData", Record(5, Json::array(), 404).dump());
  EXPECT_FALSE(Shown(panel->NativeAd));
  Host("callNaviteData", R"({"code":200,"adList":[]})");
  EXPECT_FALSE(Shown(panel->NativeAd));
  EXPECT_TRUE(log.Contains("adList is empty"));
  // A record without the list key behaves like one with an empty list: it is logged, and the first
  // advert is not touched.
  Host("callIconNaviteData", R"({"code":200})");
  EXPECT_TRUE(log.Contains("ADCanvasIconInfo: the advert record holds no advert"));
  EXPECT_EQ(NewCommands(), 0u);
}

TEST_F(AdvertPanels, TheCloseButtonTakesItsSizeAndMovesDownByClosePosY) {
  Json record = Record(5, Json::array());
  Host("callNaviteData", record.dump());
  auto* rect = panel->AdCloseBtn->GetComponent<engine::RectTransform>();
  auto* area = panel->AdCloseBtn->GetComponent<engine::Image>();
  EXPECT_EQ(rect->sizeDelta(), (engine::Vec2{50, 40}));
  // closePosY counts downwards while anchored positions grow upwards, so 30 becomes -30. closePosX
  // is taken as it is.
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vec2{12, -30}));
  EXPECT_EQ(area->color, (engine::Color{0, 1, 1, 0})) << "invisible outside test mode";
  // Test mode changes just the alpha from 0 to 1, making the tap area visible; it takes taps in
  // both cases.
  record["config"]["isTest"] = true;
  record["config"]["closePosY"] = 0;
  Host("callNaviteData", record.dump());
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vec2{12, 0}));
  EXPECT_EQ(area->color, (engine::Color{0, 1, 1, 1}));
}

TEST_F(AdvertPanels, CloseAreaAndTextTapsCountAsClicksOnlyWhenTheRecordSaysSo) {
  auto press = [](const engine::Ref<engine::GameObject>& obj) { obj->GetComponent<engine::Button>()->Press(); };
  Json record = Record(5, Json::array());
  Host("callNaviteData", record.dump());
  // Sending the record itself reports a show, so the mark is moved past that command before the
  // taps are counted.
  base = Sent();
  press(panel->AdCloseBtn);
  press(panel->AdTextGroup);
  // Both flags are absent and therefore off: the taps are logged but not reported.
  EXPECT_EQ(NewCommands(), 0u);
  EXPECT_TRUE(log.Contains("点击关闭"));
  EXPECT_TRUE(log.Contains("点击文字"));

  // closeBgBtn turns taps on the close area into clicks and isTextBtn does the same for the text.
  // Two taps give exactly two commands.
  record["config"]["closeBgBtn"] = true;
  record["config"]["isTextBtn"] = true;
  Host("callNaviteData", record.dump());
  base = Sent();
  press(panel->AdCloseBtn);
  EXPECT_EQ(world.host().commands().back().method, "reportAdClick");
  EXPECT_EQ(world.host().commands().back().text, "ad-7");
  press(panel->AdTextGroup);
  EXPECT_EQ(NewCommands(), 2u);
  EXPECT_FALSE(SentCommand("reportAdclose", "ad-7"));
  EXPECT_TRUE(Shown(panel->NativeAd)) << "a click on the close area does not close";
  press(panel->AdBtn);
  // The advert's own button needs no flag, and it sends "startDownload" rather than a click
  // report.
  EXPECT_EQ(world.host().commands().back().method, "startDownload");
  EXPECT_TRUE(log.Contains("点击下载按钮"));
}

TEST_F(AdvertPanels, ThePlayersCloseReportsTheHostsCloseDoesNotAndLateTapsDoNothing) {
  Host("callNaviteData", Record(5, Json::array()).dump());
  base = Sent();
  panel->AdCloseIcon->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(Shown(panel->NativeAd));
  // The close report still carries the advert's id, although closing clears the title.
  EXPECT_EQ(world.host().commands().back().method, "reportAdclose");
  EXPECT_EQ(world.host().commands().back().text, "ad-7");
  EXPECT_TRUE(log.Contains("关闭广告"));
  EXPECT_EQ(panel->AdTitle->text, "");
  // A tap on the hidden panel reaches nothing.
  panel->AdBtn->GetComponent<engine::Button>()->Press();
  panel->AdCloseIcon->GetComponent<engine::Button>()->Press();
  // The count stays at the one close report: presses on buttons of a hidden panel are ignored, so
  // a double tap cannot report twice.
  EXPECT_EQ(NewCommands(), 1u);

  Host("callNaviteData", Record(5, Json::array()).dump());
  base = Sent();
  // The host asked for this close itself, so nothing is reported back.
  Host("hideNavite");
  EXPECT_FALSE(Shown(panel->NativeAd));
  EXPECT_EQ(NewCommands(), 0u);
  EXPECT_EQ(panel->adId, "ad-7") << "the last advert's id stays for a late report";
}

// --- the icon panel ---

TEST(IconPlacement, EdgesAnchorsAndDistancesFollowTheHostsRule) {
  engine::World world;
  auto& obj = world.CreateObject("target");
  auto& rect = obj.AddComponent<engine::RectTransform>();
  rect.SetSizeDelta({200, 100});
  struct Case {
    const char* horizontal;
    int n;
    const char* vertical;
    int m;
    engine::Vec2 anchor;
    engine::Vec2 position;
  };
  // At an edge the offset is half the target's size plus the distance, pointing inwards. For 200
  // by 100, "right" 20 gives -(100 + 20) = -120 and "top" 40 gives -(50 + 40) = -90. Around the
  // middle the distances are used directly, without the half size. Too large distances stop at the
  // screen less half the size: 1280 - 100 = 1180 and 720 - 50 = 670.
  const Case cases[] = {
      {"right", 20, "top", 40, {1, 1}, {-120, -90}},
      {"left", 20, "bottom", 40, {0, 0}, {120, 90}},
      {"middle", 15, "centre", -25, {0.5f, 0.5f}, {15, -25}},
      {"left", 5000, "bottom", 3000, {0, 0}, {1180, 670}},   // kept on a 1280 by 720 screen
      {"right", 5000, "top", 3000, {1, 1}, {-1180, -670}},
  };
  for (const Case& c : cases) {
    game::ZEBIconAd icon;
    icon.horizontal = c.horizontal;
    icon.horizontal_num = c.n;
    icon.vertical = c.vertical;
    icon.vertical_num = c.m;
    ADCanvasIconInfo::positionAssay(rect, icon, {1280, 720});
    EXPECT_EQ(rect.anchorMin(), c.anchor) << c.horizontal << " " << c.vertical;
    // Both anchors must be the same point; if they differed, the target would stretch with its
    // parent.
    EXPECT_EQ(rect.anchorMax(), c.anchor);
    EXPECT_EQ(rect.anchoredPosition(), c.position) << c.horizontal << " " << c.vertical;
  }
}

TEST_F(AdvertPanels, TheIconRecordPlacesAndShowsTheFloatingIconOrTheFullIconPanel) {
  Json record = Record(2, Json::array({""}));
  record["icon"] = {{"type", 2}, {"horizontal", "right"}, {"horizontal_num", 20}, {"vertical", "top"}, {"vertical_num", 40}};
  record["adList"][0]["icon"] = "";
  // Type 2 selects the floating icon, which shows and reports even with an empty icon address, and
  // although the advert's big picture has none either.
  Host("callIconNaviteData", record.dump());
  EXPECT_TRUE(Shown(icon->Icon_miniAD));
  EXPECT_FALSE(Shown(icon->Icon_NativeAd));
  EXPECT_TRUE(Shown(icon->Icon_NativeGroup));
  EXPECT_TRUE(SentCommand("icon_reportAdShow", "ad-7"));
  auto* mini = icon->Icon_miniAD->GetComponent<engine::RectTransform>();
  EXPECT_EQ(mini->anchorMin(), (engine::Vec2{1, 1}));
  // The icon is 120 across, so half of it, 60, is added to the distances 20 and 40.
  EXPECT_EQ(mini->anchoredPosition(), (engine::Vec2{-(60 + 20), -(60 + 40)}));
  EXPECT_EQ(icon->Icon_miniAdCloseBtn->GetComponent<engine::RectTransform>()->anchoredPosition(), (engine::Vec2{12, -30}));

  // Type 0 switches to the full icon panel, which goes by creativeType again: type 2 without an
  // address is refused, type 5 shows its texts.
  record["icon"]["type"] = 0;
  Host("callIconNaviteData", record.dump());
  EXPECT_FALSE(Shown(icon->Icon_NativeAd)) << "a big picture without its address is not shown";
  record["adList"][0]["creativeType"] = 5;
  Host("callIconNaviteData", record.dump());
  EXPECT_FALSE(Shown(icon->Icon_miniAD));
  EXPECT_TRUE(Shown(icon->Icon_NativeAd));
  EXPECT_EQ(icon->Icon_AdTitle->text, "Title line");

  base = Sent();
  // Closing hides the outer group and not just the advert in it, which is why "true" from the host
  // can bring the icon back.
  icon->Icon_AdCloseIcon->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(Shown(icon->Icon_NativeGroup));
  EXPECT_EQ(world.host().commands().back().method, "icon_reportAdclose");
  Host("IconSetActive", "true");
  EXPECT_TRUE(Shown(icon->Icon_NativeGroup));
  // Any text but the exact lower-case "true" hides the group.
  Host("IconSetActive", "True");
  EXPECT_FALSE(Shown(icon->Icon_NativeGroup));
  // Shown again first, so that the hide message has something to hide.
  Host("IconSetActive", "true");
  Host("hideIconNavite");
  EXPECT_FALSE(Shown(icon->Icon_NativeGroup));
  EXPECT_EQ(NewCommands(), 1u) << "only the player's close reports";
}

// --- the mask ---

TEST_F(AdvertPanels, TheMaskHidesItsViewWhenEnabledAndOnAbMask) {
  ASSERT_TRUE(build.mask->View);
  EXPECT_FALSE(build.mask->View->activeSelf());
  // The view is switched on by hand, since it starts hidden; otherwise the check after the message
  // would pass without any effect.
  build.mask->View->SetActive(true);
  Host("abMask", "anything");
  EXPECT_FALSE(build.mask->View->activeSelf());
  build.mask->View->SetActive(true);
  build.mask->Show("");
  EXPECT_FALSE(build.mask->View->activeSelf());
}

// --- downloads ---

class AdvertDownloads : public AdvertPanels {
 protected:
  void SetUp() override {
    AdvertPanels::SetUp();
    ASSERT_TRUE(server.running());
    // The cap has to lie above the delay of /slow.png, which must still arrive, and below that of
    // the stalled route added in a later test, which must time out.
    engine::WebRequests::Of(world).SetTimeoutCap(500);
    server.Serve("/a.png", Route::Ok("image/png", PngBytes(32, 16)));
    server.Serve("/b.png", Route::Ok("image/png", PngBytes(8, 8)));
    server.Serve("/c.png", Route::Ok("image/png", PngBytes(4, 4)));
    server.Serve("/slow.png", Route::Slow("image/png", PngBytes(4, 4), 0.3));
  }
  HttpTestServer server;
};

TEST_F(AdvertDownloads, AGoodPictureArrivesInItsPlaceWithTheProgressLines) {
  Host("callNaviteData", Record(2, Json::array({server.Url("/a.png")})).dump());
  // The group is visible as soon as the record is handled; the picture follows when its download
  // ends.
  EXPECT_TRUE(Shown(panel->AdImageGroup));
  ASSERT_TRUE(RunUntil([&] { return HasPicture(panel->AdImage); }));
  EXPECT_EQ(panel->AdImage->sprite.texture->width(), 32);
  // A downloaded sprite covers its whole texture, so the upper corner is (1, 1).
  EXPECT_EQ(panel->AdImage->sprite.uvMax, (engine::Vec2{1, 1}));
  EXPECT_TRUE(log.Contains("开始加载图片" + server.Url("/a.png")));
  EXPECT_TRUE(log.Contains("请求中"));
  EXPECT_TRUE(log.Contains("True请求完毕"));
  EXPECT_TRUE(log.Contains("图片加载完成AdImage"));
}

TEST_F(AdvertDownloads, ThreePicturesGoToTheGroupAndEachPlaceAtOnce) {
  Host("callNaviteData",
       Record(108, Json::array({server.Url("/a.png"), server.Url("/b.png"), server.Url("/c.png")})).dump());
  auto groupPicture = engine::Ref<engine::Image>(panel->AdThreeGroup->GetComponent<engine::Image>());
  // Three addresses fill four places: the first picture goes to both the group and slot 0. Widths
  // 32, 8 and 4 show which one ended where.
  ASSERT_TRUE(RunUntil([&] {
    return HasPicture(groupPicture) && HasPicture(panel->AdThreeImages[0]) && HasPicture(panel->AdThreeImages[1]) &&
           HasPicture(panel->AdThreeImages[2]);
  }));
  EXPECT_EQ(groupPicture->sprite.texture->width(), 32);
  EXPECT_EQ(panel->AdThreeImages[1]->sprite.texture->width(), 8);
  EXPECT_EQ(panel->AdThreeImages[2]->sprite.texture->width(), 4);

  // The icon panel's three-picture layout takes only the first.
  Json record = Record(8, Json::array({server.Url("/b.png"), server.Url("/c.png")}));
  Host("callIconNaviteData", record.dump());
  ASSERT_TRUE(RunUntil([&] { return HasPicture(icon->Icon_AdThreeImages[0]); }));
  // Waits after the first picture, so that a wrongly started second download would have time to
  // arrive before its absence is checked.
  RunRealSeconds(0.2);
  EXPECT_FALSE(HasPicture(icon->Icon_AdThreeImages[1]));
}

TEST_F(AdvertDownloads, EveryBadAnswerLeavesThePictureEmptyWithALineAndThePanelOnShow) {
  server.Serve("/missing.png", Route::Status(404, "gone"));
  server.Serve("/page.png", Route::Ok("text/html", "<html>no picture</html>"));
  server.Serve("/huge.png", Route::Ok("image/png", std::string(5 * 1024 * 1024, 'p')));
  // The body is a good picture that comes too late, so the timeout is what makes this one fail.
  server.Serve("/stalled.png", Route::Slow("image/png", PngBytes(4, 4), 3));
  server.Serve("/endless.png", Route::Endless("image/png"));
  // A web address may not lead to a local file, neither through a redirect nor, as in the last
  // entry, directly.
  server.Serve("/to-file.png", Route::Redirect("file:///etc/hostname"));
  const std::string addresses[] = {server.Url("/missing.png"), server.Url("/page.png"),    server.Url("/huge.png"),
                                   server.Url("/stalled.png"), server.Url("/endless.png"), server.Url("/to-file.png"),
                                   "file:///etc/hostname"};
  for (const std::string& address : addresses) {
    // Cleared for each address, so the loop below waits for this download's failure line and not
    // the previous one's.
    log.Clear();
    Host("callNaviteData", Record(2, Json::array({address})).dump());
    ASSERT_TRUE(RunUntil([&] { return log.Contains("-----------------"); })) << address;
    EXPECT_FALSE(HasPicture(panel->AdImage)) << address;
    // A failed picture does not take the advert down: the texts and buttons stay usable.
    EXPECT_TRUE(Shown(panel->NativeAd)) << address;
    EXPECT_TRUE(Shown(panel->AdImageGroup)) << address;
    EXPECT_FALSE(log.Contains("图片加载完成")) << address;
  }
}

TEST_F(AdvertDownloads, ADownloadFinishingAfterItsSceneWentChangesNothing) {
  Host("callNaviteData", Record(2, Json::array({server.Url("/slow.png")})).dump());
  Host("callIconNaviteData", Record(7, Json::array({server.Url("/slow.png")})).dump());
  // One download per panel must still be running here; had they finished, clearing the scene would
  // prove nothing.
  ASSERT_EQ(engine::WebRequests::Of(world).pending(), 2u);
  world.ClearScene();
  world.Step(1.0f / 60);
  EXPECT_TRUE(world.FindObjectsOfType<ADCanvasInfo>(true).empty());
  EXPECT_EQ(engine::WebRequests::Of(world).pending(), 0u) << "the panel's downloads go with it";
  // Twice the 0.3 seconds of the slow route, so a late answer would have come in by then.
  RunRealSeconds(0.6);
  EXPECT_FALSE(log.Contains("图片加载完成"));
  // The receiver outlives the cleared scene: it still takes the message and answers with the
  // missing-panel line.
  Host("callNaviteData", Record(5, Json::array()).dump());
  EXPECT_TRUE(log.Contains("请添加广告预制体"));
}

TEST_F(AdvertDownloads, APictureWhoseImageWentMeanwhileIsDropped) {
  Host("callNaviteData", Record(2, Json::array({server.Url("/slow.png")})).dump());
  // Just the image goes and the panel stays, so the download is not cancelled. Its answer arrives,
  // finds the image gone and is dropped with a line.
  world.Destroy(panel->AdImage->gameObject());
  ASSERT_TRUE(RunUntil([&] { return log.Contains("arrived after its image was removed"); }));
  EXPECT_TRUE(Shown(panel->NativeAd));
}

TEST_F(AdvertDownloads, AnOlderRecordsPictureNeverReachesTheNextAdvert) {
  Host("callNaviteData", Record(7, Json::array({server.Url("/slow.png")})).dump());
  Host("callIconNaviteData", Record(7, Json::array({server.Url("/slow.png")})).dump());
  ASSERT_EQ(engine::WebRequests::Of(world).pending(), 2u);
  // Two ways to cancel: on the full panel a new record drops the older one's download, and on the
  // icon panel hiding does.
  Host("callNaviteData", Record(7, Json::array({""})).dump());
  Host("hideIconNavite");
  EXPECT_EQ(engine::WebRequests::Of(world).pending(), 0u);
  // Without this wait the empty pictures below could simply mean that the slow answers had not
  // come yet.
  RunRealSeconds(0.6);
  EXPECT_FALSE(HasPicture(panel->AdSmallImage));
  EXPECT_FALSE(HasPicture(icon->Icon_AdSmallImage));
  EXPECT_TRUE(Shown(panel->NativeAd));
  EXPECT_FALSE(log.Contains("图片加载完成"));
}

}  // namespace
