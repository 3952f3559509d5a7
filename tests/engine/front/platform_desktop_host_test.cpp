// The desktop development host: fixed replies, answers made from the command's text, the
// rewarded-video stand-in that answers when it runs out or when it is closed, and commands it has
// no answer for.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/desktop_host.h"
#include "engine/ui/ui.h"

namespace {

using engine::DesktopHost;

// A world whose host is a DesktopHost with one fixed reply and one video. Answers are noted in
// `got` as "method:text", so a test can compare their order and number. The receiver keeps `this`,
// so a fixture must stay where it was built.
struct HostFixture {
  HostFixture() {
    auto backend = std::make_unique<DesktopHost>(world);
    backend->AnswerWith("ask", {"reply", "yes"});
    // The video lasts one second; the first reply is for running out, the second for being closed
    // early.
    backend->ShowVideoFor("video", {1.0f, {"watched", "ok"}, {"closed", "early"}});
    world.host().SetBackend(std::move(backend));
    world.host().SetReceiver([this](const engine::HostMessage& m) { got.push_back(m.method + ":" + m.text); });
  }
  void Frames(int n) { world.RunFrames(n, 1.0f / 60); }
  engine::World world;
  std::vector<std::string> got;
};

TEST(DesktopHost, ARepliedCommandAnswersOnTheNextFrameAndOthersGetNothing) {
  HostFixture f;
  f.world.host().Call("ask", "anything");
  f.world.host().Call("unknown", "x");
  EXPECT_TRUE(f.got.empty()) << "answers arrive between frames, never inside the call";
  f.Frames(1);
  EXPECT_EQ(f.got, std::vector<std::string>{"reply:yes"});
  EXPECT_EQ(f.world.host().commands().size(), 2u);
}

TEST(DesktopHost, AnAnswerIsMadeFromEachCommandsTextAndTakesPrecedence) {
  HostFixture f;
  // The cast relies on the fixture having installed a DesktopHost as the backend.
  auto* backend = static_cast<DesktopHost*>(f.world.host().backend());
  // The fixture already gave "ask" a fixed reply, so seeing "echo" and no "reply" shows that the
  // function wins.
  backend->AnswerBy("ask", [](std::string_view text) { return engine::HostReply{"echo", "got " + std::string(text)}; });
  f.world.host().Call("ask", "one");
  f.world.host().Call("ask", "two");
  f.Frames(1);
  EXPECT_EQ(f.got, (std::vector<std::string>{"echo:got one", "echo:got two"}));
}

TEST(DesktopHost, TheVideoStandInAnswersWhenItRunsOutAndGoes) {
  HostFixture f;
  f.world.host().Call("video", "buy");
  EXPECT_NE(f.world.Find(DesktopHost::kStandInName), nullptr);
  // 50 frames are 0.83 s, short of the one second video; 20 more bring it to 1.17 s, past its end.
  f.Frames(50);
  EXPECT_TRUE(f.got.empty());
  f.Frames(20);
  EXPECT_EQ(f.got, std::vector<std::string>{"watched:ok"});
  EXPECT_EQ(f.world.Find(DesktopHost::kStandInName), nullptr);
}

TEST(DesktopHost, ClosingTheStandInEarlyAnswersClosedOnceAndASecondVideoReplacesTheFirst) {
  HostFixture f;
  f.world.host().Call("video", "a");
  f.Frames(2);
  f.world.host().Call("video", "b");
  f.Frames(1);
  std::vector<engine::Button*> buttons = f.world.FindObjectsOfType<engine::Button>();
  ASSERT_EQ(buttons.size(), 1u) << "one stand-in at a time";
  buttons[0]->onClick.Invoke();
  f.Frames(100);
  EXPECT_EQ(f.got, std::vector<std::string>{"closed:early"});
}

}  // namespace
