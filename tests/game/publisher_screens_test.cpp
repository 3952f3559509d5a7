// The publisher's screens: the run's language and its components, the privacy consent and the
// health advice of the start-up scene, the policy details, and the host's operations and
// privacy-screen messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/charselect_scene.h"
#include "content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/LanguageImageComponent.h"
#include "game/publisher/LanguageManager.h"
#include "game/publisher/LanguageTextComponent.h"
#include "game/publisher/LanguageTextMeshComponent.h"
#include "game/publisher/ZOperateFunction.h"
#include "game/publisher/ZPP.h"
#include "game/publisher/ZPPDetails.h"
#include "game/publisher/ZPrivacyPolicy.h"

namespace {

using engine::GameObject;
using engine::World;
using game::Language;

// One frame at 60 per second, so the 1.5 s wait of the start-up scene spans about 90 of them.
constexpr float kFrame = 1.0f / 60.0f;

// Copies the method names in the order in which the host holds them. Nothing clears the host's
// list here, so a later check has to repeat the earlier entries, as the consent test does with
// onReady and onAbPath.
std::vector<std::string> Methods(World& world) {
  std::vector<std::string> out;
  for (const auto& c : world.host().commands()) out.push_back(c.method);
  return out;
}

// --- language ---

engine::Sprite Named(const char* name) {
  engine::Sprite s;
  s.texture = engine::Texture::White();
  s.name = name;
  // Both sprites share the white texture, so the width tells them apart: "zh" gets 0.5 and "en"
  // gets 1.
  s.uvMax = {name[0] == 'z' ? 0.5f : 1.0f, 1};  // two sprites that compare unequal
  return s;
}

// Filled in order: {Language::Chinese} leaves the picture active, {Language::English, false} hides
// it.
struct LanguageScene {
  Language initLanguage;
  bool pictureActive = true;
};

// A scene with a manager, a label, a 3D text and a picture (optionally on an inactive object).
void BuildLanguageScene(World& world, const LanguageScene& s) {
  auto& manager = world.CreateObject("LanguageManager").AddComponent<game::LanguageManager>();
  // Setting the field after AddComponent is in time here because a scene load wakes its objects
  // once the builder is done. Outside a load the same two steps need a BuildScope, as in the
  // line-break test.
  manager.initLanguage = s.initLanguage;
  auto& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  auto& label = world.CreateObject("label", &canvas.transform());
  label.AddComponent<engine::RectTransform>();
  label.AddComponent<engine::Text>();
  auto& words = label.AddComponent<game::LanguageTextComponent>();
  words.ChineseText = "你好";
  words.EnglishText = "hello";
  auto& mesh = world.CreateObject("mesh");
  mesh.AddComponent<engine::TextMesh>();
  auto& meshWords = mesh.AddComponent<game::LanguageTextMeshComponent>();
  meshWords.ChineseText = "世界";
  meshWords.EnglishText = "world";
  auto& picture = world.CreateObject("picture", &canvas.transform());
  picture.AddComponent<engine::RectTransform>();
  picture.AddComponent<engine::Image>();
  auto& pictures = picture.AddComponent<game::LanguageImageComponent>();
  pictures.ChineseSprite = Named("zh");
  pictures.EnglishSprite = Named("en");
  // An inactive object is not enabled by the load, so a new sprite on this picture has to come
  // from a search that includes inactive objects.
  if (!s.pictureActive) picture.SetActive(false);
}

// The object and its Text must exist, as the result of the search is used unchecked.
std::string Label(World& world, const char* name) {
  return world.Find(name)->GetComponent<engine::Text>()->text;
}
std::string MeshText(World& world) { return world.Find("mesh")->GetComponent<engine::TextMesh>()->text(); }

// Returns during the first pass, so the loop is just a test for "at least one". The argument true
// takes in inactive objects, which the second scene needs; with no picture at all the exception
// fails the test.
engine::Image& PictureOf(World& world) {
  for (auto* c : world.FindObjectsOfType<game::LanguageImageComponent>(true))
    return *c->gameObject().GetComponent<engine::Image>();
  throw std::runtime_error("no picture");
}

// The manager made by the first scene lives on through the second load, so the second scene's
// English manager meets an existing one and has to give way. Texts and pictures built by the
// second scene must still come out in Chinese.
TEST(Language, TheFirstManagerSetsTheRunsLanguageAndASecondOneIsRemoved) {
  World world;
  world.scenes().Register("first", 0, [](World& w) { BuildLanguageScene(w, {Language::Chinese}); });
  world.scenes().Register("second", 1, [](World& w) { BuildLanguageScene(w, {Language::English, false}); });
  engine::LogCapture log;
  ASSERT_TRUE(world.scenes().LoadSceneNow("first"));
  EXPECT_EQ(game::LanguageManager::mLanguage(world), Language::Chinese);
  EXPECT_TRUE(game::LanguageManager::isLoad(world));
  EXPECT_TRUE(log.Contains("=======================Chinese"));
  EXPECT_EQ(Label(world, "label"), "你好");
  EXPECT_EQ(MeshText(world), "世界");
  EXPECT_EQ(PictureOf(world).sprite.name, "zh");

  ASSERT_TRUE(world.scenes().LoadSceneNow("second"));
  // The managers are counted after a full frame, so a removal that waits for the end of a frame is
  // done by then.
  world.RunFrames(1, kFrame);
  EXPECT_EQ(world.FindObjectsOfType<game::LanguageManager>(true).size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<game::LanguageManager>(true)[0]->initLanguage, Language::Chinese) << "the first stays";
  EXPECT_EQ(game::LanguageManager::mLanguage(world), Language::Chinese);
  EXPECT_EQ(Label(world, "label"), "你好");
  EXPECT_EQ(PictureOf(world).sprite.name, "zh") << "the inactive picture switches at the load as well";
  // The capture began before the first load, so this covers the whole run: the second manager
  // never got as far as announcing its language.
  EXPECT_FALSE(log.Contains("=======================English"));
}

TEST(Language, TextsRefreshWhenEnabledPicturesOnlyAtSceneLoads) {
  World world;
  world.scenes().Register("first", 0, [](World& w) { BuildLanguageScene(w, {Language::Chinese}); });
  ASSERT_TRUE(world.scenes().LoadSceneNow("first"));
  GameObject& label = *world.Find("label");
  label.SetActive(false);
  // The marker text shows that enabling rewrites the label; if nothing happened on enable, "stale"
  // would still be there.
  label.GetComponent<engine::Text>()->text = "stale";
  label.SetActive(true);
  EXPECT_EQ(Label(world, "label"), "你好");

  // A picture component made after the load keeps its picture until the next load.
  auto& late = world.CreateObject("late picture");
  late.AddComponent<engine::Image>();
  auto& pictures = late.AddComponent<game::LanguageImageComponent>();
  pictures.ChineseSprite = Named("zh");
  // Off and on again is the same treatment that refreshed the label above, so the empty sprite
  // that follows shows the difference between the two components.
  late.SetActive(false);
  late.SetActive(true);
  EXPECT_FALSE(late.GetComponent<engine::Image>()->sprite);
  // Calling the manager by hand stands in for the refresh at the next scene load. It finds
  // components made since the last one, so the late picture now gets its sprite.
  world.FindObjectsOfType<game::LanguageManager>(true)[0]->ChangLanguge();
  EXPECT_EQ(late.GetComponent<engine::Image>()->sprite.name, "zh");
}

// In memory "one\\ntwo" holds a backslash and an n, not a line break. "a\\\\nb" holds two
// backslashes before the n: the second one and the n turn into the break and the first stays as
// text. A backslash at the very end has no n after it and is kept.
TEST(Language, AsteriskAndBackslashNBreakTheLine) {
  struct Case {
    Language language;
    std::string chinese, english, shown;
  } cases[] = {
      {Language::English, "", "one*two", "one\ntwo"},
      {Language::English, "", "one\\ntwo", "one\ntwo"},
      {Language::Chinese, "第一*第二\\n第三", "x", "第一\n第二\n第三"},
      {Language::English, "", "a\\\\nb", "a\\\nb"},  // only the backslash right before n counts
      {Language::English, "", "no break\\", "no break\\"},
  };
  // A new world for each case, since the language belongs to the world and its first manager fixes
  // it. In a shared world the Chinese case would still run in English.
  for (const Case& c : cases) {
    World world;
    {
      World::BuildScope scope(world);  // the manager wakes with its field set, as in a scene
      world.CreateObject("LanguageManager").AddComponent<game::LanguageManager>().initLanguage = c.language;
    }
    auto& obj = world.CreateObject("label");
    obj.AddComponent<engine::Text>();
    auto& words = obj.AddComponent<game::LanguageTextComponent>();
    words.ChineseText = c.chinese;
    words.EnglishText = c.english;
    // The two texts were filled in after the component was added, so the change is requested
    // directly instead of relying on the refresh at enabling.
    words.ChangLanguage(game::LanguageManager::mLanguage(world));
    EXPECT_EQ(obj.GetComponent<engine::Text>()->text, c.shown) << c.english;
  }
}

TEST(Language, TheKeyRErasesTheStoreOnlyWhereTheSceneAllowsIt) {
  for (bool allowed : {true, false}) {
    World world;
    engine::Input::Install(world);
    world.settings().SetInt("coin", 300);
    auto& manager = world.CreateObject("LanguageManager").AddComponent<game::LanguageManager>();
    manager.eraseOnKeyR = allowed;
    // Lets the manager start before the key goes down, so that the press falls into a frame in
    // which it is already running.
    world.RunFrames(1, kFrame);
    engine::Input::Of(world)->FeedKeyDown("r");
    world.RunFrames(1, kFrame);
    // The fallback of -1 tells an erased key from a kept one: after the erase the lookup finds
    // nothing and gives -1, otherwise the stored 300 comes back.
    EXPECT_EQ(world.settings().GetInt("coin", -1), allowed ? -1 : 300) << allowed;
  }
}

// --- the start-up scene ---

class StartUp : public ::testing::Test {
 protected:
  // The consent has to be stored before the load, because the scene decides while loading whether
  // to ask: the second-start test finds onEnterGame among the commands without running a frame.
  void Start(bool agreed) {
    world.screen() = {1280, 720};
    engine::EventSystem::Install(world);
    if (agreed) world.settings().SetString("Agree to the privacy policy", "Agreed");
    content::RegisterStartupScenes(world);
    ASSERT_TRUE(world.scenes().LoadSceneNow("ZPrivacyPolicy"));
    zpp = world.FindObjectOfType<game::ZPP>();
    ASSERT_NE(zpp, nullptr);
  }
  // An empty reference counts as not shown, and so does an active object below an inactive parent.
  bool Shown(const engine::Ref<GameObject>& view) { return view && view->activeInHierarchy(); }
  // Returns false when no control of that name can be found, which the tests also use to show that
  // a button is out of reach. A successful click passes one frame, and that frame counts towards a
  // wait the click has started.
  bool Click(std::string_view name) {
    auto* control = engine::EventSystem::FindControl(world, name);
    if (!control) return false;
    engine::EventSystem::Of(world)->Click(*control);
    world.RunFrames(1, kFrame);
    return true;
  }
  // The frame after the post lets the message be handled before the test looks at its effect.
  void Host(std::string_view method, std::string_view text) {
    world.host().Post(method, text);
    world.RunFrames(1, kFrame);
  }
  // Build index 0 is the start-up scene and 1 the one it moves on to.
  int Scene() { return world.scenes().activeScene().buildIndex; }

  World world;
  // Belongs to the start-up scene and is gone once build index 1 has loaded, so read it before the
  // move only.
  game::ZPP* zpp = nullptr;
  engine::LogCapture log;
};

TEST_F(StartUp, FirstStartAsksForConsentThenEntersAndMovesOnAfterTheHealthAdvice) {
  Start(false);
  world.RunFrames(2, kFrame);
  EXPECT_TRUE(Shown(zpp->ppView));
  EXPECT_FALSE(Shown(zpp->hdView));
  EXPECT_EQ(Methods(world), (std::vector<std::string>{"onReady", "onAbPath"})) << "the package loader asks at once";
  // Twice the 1.5 s wait, so a timer that had started without the consent would have changed the
  // scene by now.
  world.RunFor(3, kFrame);
  EXPECT_EQ(Scene(), 0) << "without consent the screen waits";

  ASSERT_TRUE(Click("btnAgree"));
  EXPECT_EQ(world.settings().GetString("Agree to the privacy policy"), "Agreed");
  EXPECT_EQ(Methods(world), (std::vector<std::string>{"onReady", "onAbPath", "onEnterGame", "onChannelInfo"}));
  EXPECT_FALSE(Shown(zpp->ppView));
  EXPECT_TRUE(Shown(zpp->hdView));
  // The click has already used one frame, so about 1.42 s have passed at the first check and about
  // 1.62 s at the second, on either side of the 1.5 s.
  world.RunFor(1.4f, kFrame);
  EXPECT_EQ(Scene(), 0);
  world.RunFor(0.2f, kFrame);
  EXPECT_EQ(Scene(), 1) << "1.5 s after the consent, without any answer from the host";
}

// With the consent stored, onEnterGame and onChannelInfo go out during the load and come before
// onAbPath; on a first start they follow it, since they wait for the button. The list is compared
// before any frame has run.
TEST_F(StartUp, SecondStartShowsNoConsentAndRunsTheSameSequenceAtOnce) {
  Start(true);
  EXPECT_EQ(Methods(world), (std::vector<std::string>{"onReady", "onEnterGame", "onChannelInfo", "onAbPath"}));
  EXPECT_FALSE(Shown(zpp->ppView));
  EXPECT_TRUE(Shown(zpp->hdView));
  EXPECT_FALSE(engine::EventSystem::FindControl(world, "btnAgree"));
  // No click came first, so the checks fall at 1.45 s and 1.55 s, three frames to each side of the
  // change.
  world.RunFor(1.45f, kFrame);
  EXPECT_EQ(Scene(), 0);
  world.RunFor(0.1f, kFrame);
  EXPECT_EQ(Scene(), 1);
}

TEST_F(StartUp, TheChannelRecordFillsTheHealthAdvice) {
  Start(true);
  EXPECT_FALSE(Shown(zpp->AGE));
  EXPECT_FALSE(Shown(zpp->SCI_author));
  EXPECT_FALSE(Shown(zpp->SCI_number));
  // An empty text counts as not given: SCIauthor is in the record, yet its line has to stay
  // hidden.
  Host("callChannel", R"({"AGE":3,"SCIauthor":"","SCInumber":"123"})");
  ASSERT_TRUE(Shown(zpp->AGE));
  // Ratings count from 1 and the pictures from 0, so AGE 3 takes entry 2.
  EXPECT_EQ(zpp->AGE->GetComponent<engine::Image>()->sprite, zpp->AGEImgArr[2]);
  EXPECT_FALSE(Shown(zpp->SCI_author));
  ASSERT_TRUE(Shown(zpp->SCI_number));
  EXPECT_EQ(zpp->SCI_number->GetComponent<engine::Text>()->text, "123");
}

// The last two records lie just outside or below the range: AGE 5 shows no picture but leaves the
// author line working, and AGE -1 shows nothing. A key left out of the record has the same result
// as an empty text.
TEST(HealthAdviceRecords, OnlyRatingsOneToFourShowAPictureAndOnlyGivenLinesShow) {
  struct Case {
    std::string record;
    int picture;  // -1: no age picture
    std::string author, number;
  } cases[] = {
      {R"({"AGE":1,"SCIauthor":"Maker Ltd.","SCInumber":"ISBN 1"})", 0, "Maker Ltd.", "ISBN 1"},
      {R"({"AGE":4})", 3, "", ""},
      {R"({"AGE":5,"SCIauthor":"Maker Ltd."})", -1, "Maker Ltd.", ""},
      {R"({"AGE":-1})", -1, "", ""},
  };
  // Each record gets a fresh world, so a line shown for one can't carry over to the next.
  for (const Case& c : cases) {
    World world;
    world.settings().SetString("Agree to the privacy policy", "Agreed");
    content::RegisterStartupScenes(world);
    ASSERT_TRUE(world.scenes().LoadSceneNow("ZPrivacyPolicy"));
    game::ZPP& zpp = *world.FindObjectOfType<game::ZPP>();
    world.host().Post("callChannel", c.record);
    world.RunFrames(1, kFrame);
    auto shown = [](const engine::Ref<GameObject>& o) { return o && o->activeInHierarchy(); };
    EXPECT_EQ(shown(zpp.AGE), c.picture >= 0) << c.record;
    // The index is used only when a picture is expected; -1 cast to size_t would point far past
    // the end of the array.
    if (c.picture >= 0) {
      EXPECT_EQ(zpp.AGE->GetComponent<engine::Image>()->sprite, zpp.AGEImgArr[static_cast<size_t>(c.picture)]) << c.record;
    }
    EXPECT_EQ(shown(zpp.SCI_author), !c.author.empty()) << c.record;
    EXPECT_EQ(shown(zpp.SCI_number), !c.number.empty()) << c.record;
    if (!c.author.empty()) {
      EXPECT_EQ(zpp.SCI_author->GetComponent<engine::Text>()->text, c.author);
    }
    if (!c.number.empty()) {
      EXPECT_EQ(zpp.SCI_number->GetComponent<engine::Text>()->text, c.number);
    }
  }
}

// The scene moves on at 1.5 s without an answer, so at 1.6 s the callback for the channel record
// is still queued although its screen is gone. The late answer must use up that callback and store
// the rating without needing the screen.
TEST_F(StartUp, AChannelRecordAfterTheScreenHasGoneChangesNothing) {
  Start(true);
  world.RunFor(1.6f, kFrame);
  ASSERT_EQ(Scene(), 1);
  ASSERT_EQ(game::ClientIdeMessage::Instance(world)->ActionCh.size(), 1u) << "the unanswered request still waits";
  Host("callChannel", R"({"AGE":2,"SCInumber":"9"})");
  EXPECT_TRUE(game::ClientIdeMessage::Instance(world)->ActionCh.empty());
  EXPECT_EQ(game::ClientIdeMessage::Instance(world)->AGE, 2);
  // The argument true includes inactive objects, so the screen is really gone and not just hidden.
  EXPECT_EQ(world.FindObjectOfType<game::ZPP>(true), nullptr);
}

TEST_F(StartUp, TheConsentButtonsAskTheHost) {
  Start(false);
  world.RunFrames(1, kFrame);
  ASSERT_TRUE(Click("btnShowPP"));
  // Only the newest command is compared, so the commands of the start-up have to be out before the
  // click; the frame above gives them time.
  EXPECT_EQ(world.host().commands().back().method, "YinSiZhengCe");
  ASSERT_TRUE(Click("btnDisagree"));
  EXPECT_EQ(world.host().commands().back().method, "ADShowQuit");
  // A missing key reads as an empty text, so declining leaves no answer behind and the next start
  // would ask again.
  EXPECT_EQ(world.settings().GetString("Agree to the privacy policy"), "");
  EXPECT_TRUE(Shown(zpp->ppView));
}

TEST_F(StartUp, PolicyDetailsShowTheHostsTextAtTheTopAndKeepItForMinusOne) {
  Start(false);
  world.RunFrames(1, kFrame);
  auto* details = world.FindObjectOfType<game::ZPPDetails>();
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(Shown(details->View));
  ASSERT_TRUE(Click("btnPPDetails"));
  EXPECT_EQ(world.host().commands().back().method, "YinSiZhengCeVal");
  EXPECT_FALSE(Shown(details->View)) << "the view opens with the answer";
  std::string longText;
  // Sixty lines make the text taller than its view; with a text that fits there would be nothing
  // to scroll.
  for (int i = 0; i < 60; ++i) longText += "Line " + std::to_string(i) + " of the policy.\n";
  Host("callYSVal", longText);
  EXPECT_TRUE(Shown(details->View));
  EXPECT_EQ(details->contetText->text, longText);
  world.RunFrames(1, kFrame);
  // 1 is the top and 0 the bottom. Leaving the view at the bottom makes the final check
  // meaningful, as opening it again has to bring it back to 1.
  details->scrollView->SetVerticalNormalizedPosition(0);
  EXPECT_LT(details->scrollView->verticalNormalizedPosition(), 0.5f) << "the text is longer than its view";
  ASSERT_TRUE(Click("btnCloseDetails"));
  EXPECT_FALSE(Shown(details->View));

  ASSERT_TRUE(Click("btnPPDetails"));
  // "-1" is an answer without a text: the view opens all the same and keeps what it showed before.
  Host("callYSVal", "-1");
  EXPECT_TRUE(Shown(details->View));
  EXPECT_EQ(details->contetText->text, longText);
  EXPECT_FLOAT_EQ(details->scrollView->verticalNormalizedPosition(), 1.0f);
}

// --- operations and the host's privacy-screen messages ---

class Messages : public ::testing::Test {
 protected:
  // The receiver of the host's messages has to exist before the first post. No scene is loaded in
  // these tests, so objects are made straight in the world.
  Messages() { world.CreateObject("ClientIdeMessage").AddComponent<game::ClientIdeMessage>(); }
  void Host(std::string_view method, std::string_view text) {
    world.host().Post(method, text);
    world.Step(kFrame);
  }
  // Without templates LBR and RP stay empty, which is the case of a scene that lacks them. With
  // them, rain is switched off and props left on, so both states of a template are tried.
  game::ZOperateFunction& Operations(bool withTemplates) {
    auto& operations = world.CreateObject("ZOperateFunction").AddComponent<game::ZOperateFunction>();
    if (withTemplates) {
      auto& rain = world.CreateTemplate("rain");
      rain.SetActive(false);
      auto& props = world.CreateTemplate("props");
      world.CreateObject("crate", &props.transform());
      operations.LBR = &rain;
      operations.RP = &props;
    }
    return operations;
  }
  // Looks at direct children only and compares the full name; this works because a copy carries
  // the name of its template.
  std::vector<GameObject*> Children(game::ZOperateFunction& o, std::string_view name) {
    std::vector<GameObject*> out;
    for (int i = 0; i < o.transform().childCount(); ++i)
      if (GameObject& c = o.transform().GetChild(i)->gameObject(); c.name() == name) out.push_back(&c);
    return out;
  }

  World world;
  engine::LogCapture log;
};

TEST_F(Messages, AcceptOperateWithoutTheOperationsObjectOnlyLogs) {
  Host("callAcceptOperate", "Random props");
  EXPECT_TRUE(log.Contains("callAcceptOperate: no ZOperateFunction in the scene"));
  EXPECT_FALSE(log.Contains("随机道具事件处理"));
}

TEST_F(Messages, EachOperationRequestMakesAnActiveCopyBelowTheOperationsObject) {
  auto& operations = Operations(true);
  // The same request twice has to give two copies: an earlier one is neither reused nor replaced.
  Host("callAcceptOperate", "Random props");
  Host("callAcceptOperate", "Random props");
  EXPECT_EQ(log.Count("接收到类型Random props,请求显示"), 2u);
  EXPECT_EQ(log.Count("随机道具事件处理"), 2u);
  auto props = Children(operations, "props");
  ASSERT_EQ(props.size(), 2u);
  for (GameObject* p : props) {
    EXPECT_TRUE(p->activeInHierarchy());
    EXPECT_FALSE(p->isTemplate());
    EXPECT_NE(p->transform().Find("crate"), nullptr) << "the copy has the template's own children";
  }
  Host("callAcceptOperate", "Lucky bag rain");
  EXPECT_TRUE(log.Contains("福袋雨事件处理"));
  ASSERT_EQ(Children(operations, "rain").size(), 1u);
  EXPECT_TRUE(Children(operations, "rain")[0]->activeInHierarchy()) << "activated even though the template is not";
  EXPECT_EQ(Children(operations, "props").size(), 2u) << "earlier copies stay";

  // An unknown type is logged as received but makes nothing, so the count stays at two props and
  // one rain, 3 in all.
  Host("callAcceptOperate", "Fireworks");
  EXPECT_TRUE(log.Contains("接收到类型Fireworks,请求显示"));
  EXPECT_EQ(operations.transform().childCount(), 3);
}

// The request passes through both log lines, receipt and handling, and ends there because no
// template is set.
TEST_F(Messages, AnOperationWithoutItsTemplateOnlyLogs) {
  auto& operations = Operations(false);
  Host("callAcceptOperate", "Lucky bag rain");
  EXPECT_TRUE(log.Contains("接收到类型Lucky bag rain,请求显示"));
  EXPECT_TRUE(log.Contains("福袋雨事件处理"));
  EXPECT_EQ(operations.transform().childCount(), 0);
}

TEST_F(Messages, ShowPrivacyWithoutThePrivacyScreenOnlyLogs) {
  // Both scenes are registered so that a jump, if one were made, would succeed and show up. Index
  // -1 means that still no scene has been loaded.
  world.scenes().Register("ZPrivacyPolicy", 0, [](World&) {});
  world.scenes().Register("next", 1, [](World&) {});
  Host("callSHowPP", "jump");
  world.Step(kFrame);
  EXPECT_TRUE(log.Contains("callSHowPP: no ZPrivacyPolicy in the scene"));
  EXPECT_EQ(world.scenes().activeScene().buildIndex, -1);
}

// Two load requests meet within one step, and the later one decides. "show" and the empty text
// replace the pending load of index 1 with the policy scene; "jump" ends at the same place as no
// message at all.
TEST(PrivacyPolicyScreen, MovesOnAtOnceAndTheHostsMessageJumpsOrShowsThePolicyScene) {
  struct Case {
    const char* text;
    const char* scene;
  } cases[] = {{"jump", "next"}, {"show", "ZPrivacyPolicy"}, {"", "ZPrivacyPolicy"}};
  for (const Case& c : cases) {
    World world;
    world.CreateObject("ClientIdeMessage").AddComponent<game::ClientIdeMessage>();
    world.scenes().Register("ZPrivacyPolicy", 0, [](World&) {});
    world.scenes().Register("next", 1, [](World&) {});
    // Enabling it asks for build index 1 at once; the host's message comes in before that load.
    world.CreateObject("ZPrivacyPolicy").AddComponent<game::ZPrivacyPolicy>();
    world.host().Post("callSHowPP", c.text);
    world.Step(kFrame);
    EXPECT_EQ(world.scenes().activeScene().name, c.scene) << c.text;
  }
  // The plain run without a message or a receiver: the screen moves on by itself, which is what
  // the cases above are measured against.
  World world;
  world.scenes().Register("ZPrivacyPolicy", 0, [](World&) {});
  world.scenes().Register("next", 1, [](World&) {});
  world.CreateObject("ZPrivacyPolicy").AddComponent<game::ZPrivacyPolicy>();
  world.Step(kFrame);
  EXPECT_EQ(world.scenes().activeScene().name, "next");
}

}  // namespace
