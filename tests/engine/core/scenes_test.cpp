/*
 * Checks when the world swaps scenes, builds resource templates and hands over host messages.
 * Scene builders are registered as callbacks, a load is asked for, and stepping the world carries
 * it out; the tests look at the objects before and after each step to fix the frame in which the
 * change happens. Resource builders follow the same pattern but run on the first request, and the
 * host queue is filled from another thread or from its own receiver.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/world.h"

using namespace engine;

namespace {

struct Marker : Behaviour<Marker> {
  int* starts = nullptr;
  void Start() {
    if (starts) ++*starts;
  }
};

void RegisterTwoScenes(World& world, int* starts) {
  world.scenes().Register("first", 0, [](World& w) { w.CreateObject("in-first").SetTag("scene"); });
  // The pointer is copied into the stored builder, which runs later, so the counter must live
  // until the load is done.
  world.scenes().Register("second", 1, [starts](World& w) {
    auto& m = w.CreateObject("in-second").AddComponent<Marker>();
    // Set after AddComponent returns, which is early enough because Start comes in a later step
    // than the build.
    m.starts = starts;
    m.gameObject().SetTag("scene");
  });
}

}  // namespace

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsMarkedObjects) {
  World world;
  int starts = 0;
  RegisterTwoScenes(world, &starts);
  ASSERT_TRUE(world.scenes().LoadSceneNow("first"));
  GameObject& kept = world.CreateObject("kept");
  kept.DontDestroyOnLoad();
  Ref<GameObject> firstObj(world.Find("in-first"));
  std::vector<std::string> loaded;
  world.scenes().AddLoadedListener([&](const SceneInfo& s) { loaded.push_back(s.name); });

  ASSERT_TRUE(world.scenes().LoadScene(1));
  EXPECT_TRUE(firstObj) << "the load waits for the end of the frame";
  world.Step(1.0f / 60);
  EXPECT_FALSE(firstObj);
  EXPECT_NE(world.Find("in-second"), nullptr);
  EXPECT_NE(world.Find("kept"), nullptr);
  EXPECT_EQ(world.scenes().activeScene().name, "second");
  EXPECT_EQ(world.scenes().activeScene().buildIndex, 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"second"}));
  // The scene is built at the end of the step, after that frame's starts, so its components start
  // in the next one.
  EXPECT_EQ(starts, 0);
  world.Step(1.0f / 60);
  EXPECT_EQ(starts, 1);
}

TEST(Scenes, BackgroundLoadDoesNotBuildInTheAskingFrame) {
  World world;
  int starts = 0;
  RegisterTwoScenes(world, &starts);
  world.scenes().LoadSceneNow("first");
  // Two steps are needed: the first leaves the old scene in place, the second builds the new one
  // and sets isDone.
  auto load = world.scenes().LoadSceneAsync("second");
  ASSERT_TRUE(load);
  world.Step(1.0f / 60);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(world.Find("in-second"), nullptr);
  world.Step(1.0f / 60);
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(world.Find("in-second"), nullptr);
}

TEST(Scenes, UnknownScenesAreRefused) {
  World world;
  EXPECT_FALSE(world.scenes().LoadScene("nowhere"));
  EXPECT_FALSE(world.scenes().LoadScene(7));
  EXPECT_EQ(world.scenes().LoadSceneAsync("nowhere"), nullptr);
  // A refused load must leave nothing pending that this step would then try to carry out.
  world.Step(1.0f / 60);
}

TEST(Resources, LoadedOnceAndKeptAcrossLoads) {
  World world;
  int builds = 0;
  world.RegisterResource("FX/coin", [&](World& w, GameObject& root) {
    ++builds;
    w.CreateObject("coin", &root.transform());
  });
  world.scenes().Register("s", 0, [](World&) {});
  GameObject* coin = world.LoadResource("FX/coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_TRUE(coin->isTemplate());
  // The template is named after the last part of its path. The builder's child has the same name,
  // so the next check searches below the root to find the child and not the root itself.
  EXPECT_EQ(coin->name(), "coin");
  EXPECT_NE(coin->transform().Find("coin"), nullptr);
  world.scenes().LoadSceneNow("s");
  EXPECT_EQ(world.LoadResource("FX/coin"), coin);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(world.LoadResource("FX/none"), nullptr);
}

TEST(HostQueue, MessagesArriveOnTheMainThreadInOrder) {
  World world;
  std::vector<std::string> got;
  world.host().SetReceiver([&](const HostMessage& m) { got.push_back(m.method + ":" + m.text); });
  std::thread t([&] {
    world.host().Post("a", "1");
    world.host().Post("b", "2");
  });
  // Joining first means both posts are finished, so the empty list proves that posting does not
  // call the receiver on the posting thread.
  t.join();
  EXPECT_TRUE(got.empty());
  world.Step(1.0f / 60);
  EXPECT_EQ(got, (std::vector<std::string>{"a:1", "b:2"}));
  // Goes the other way, from game to host: the call is recorded as a command and does not reach
  // the receiver.
  world.host().Call("TestADShowNative", "108");
  ASSERT_EQ(world.host().commands().size(), 1u);
  EXPECT_EQ(world.host().commands()[0].text, "108");
}

// A receiver that answers every message with another must not keep one delivery going for ever:
// what arrives during delivery waits for the next frame.
TEST(HostQueue, AMessagePostedDuringDeliveryWaitsForTheNextFrame) {
  World world;
  int received = 0;
  world.host().SetReceiver([&](const HostMessage& m) {
    ++received;
    world.host().Post(m.method, m.text + "+");
  });
  world.host().Post("ping", "");
  world.host().Post("pong", "");
  // Takes the two messages queued when it began; the two replies posted meanwhile stay for the
  // next delivery. Hence the total goes 2, 4, 6 and the queue does not empty.
  EXPECT_EQ(world.host().Deliver(), 2);
  EXPECT_EQ(received, 2);
  world.Step(1.0f / 60);
  EXPECT_EQ(received, 4);
  EXPECT_EQ(world.host().Deliver(), 2);
  EXPECT_EQ(received, 6);
}

TEST(Resources, ATemplateThatWasRemovedIsBuiltAgain) {
  World world;
  int builds = 0;
  world.RegisterResource("FX/coin", [&](World& w, GameObject& root) {
    ++builds;
    w.CreateObject("coin", &root.transform());
  });
  GameObject* first = world.LoadResource("FX/coin");
  ASSERT_NE(first, nullptr);
  world.Destroy(*first);
  world.Step(1.0f / 60);
  GameObject* second = world.LoadResource("FX/coin");
  ASSERT_NE(second, nullptr);
  // Counts builds instead of comparing pointers, because the new template may be given the address
  // of the removed one.
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(second->isTemplate());
  EXPECT_NE(second->transform().Find("coin"), nullptr);
  EXPECT_EQ(world.LoadResource("FX/coin"), second);
}

TEST(Scenes, RegisteringScenesWhileALoadIsPendingKeepsTheLoad) {
  for (bool async : {false, true}) {
    World world;
    int starts = 0;
    RegisterTwoScenes(world, &starts);
    world.scenes().LoadSceneNow("first");
    if (async)
      ASSERT_TRUE(world.scenes().LoadSceneAsync("second"));
    else
      ASSERT_TRUE(world.scenes().LoadScene("second"));
    // Enough new scenes that the list of registered scenes moves in memory.
    for (int i = 0; i < 64; ++i) world.scenes().Register("extra" + std::to_string(i), 10 + i, [](World&) {});
    // Two frames, because the background load builds in the second; the direct load is done after
    // the first.
    world.RunFrames(2);
    EXPECT_EQ(world.scenes().activeScene().name, "second");
    EXPECT_EQ(world.scenes().activeScene().buildIndex, 1);
    EXPECT_NE(world.Find("in-second"), nullptr);
  }
}

namespace {

// Looks for objects made after its own by the same scene builder.
struct Seeker : Behaviour<Seeker> {
  GameObject* byTag = nullptr;
  GameObject* byName = nullptr;
  GameObject* child = nullptr;
  bool laterWasActive = false;
  // The lookups are made here and kept, since by the time the test can look, all the objects exist
  // and the order would no longer show.
  void Awake() {
    byTag = world().FindWithTag("later");
    byName = world().Find("later root");
    child = world().Find("later child");
    laterWasActive = byName && byName->activeInHierarchy();
  }
};

}  // namespace

// The seeker is added first, so if Awake ran inside AddComponent its lookups would find nothing. A
// scene load therefore has to hold back Awake until the builder has returned.
TEST(Scenes, EveryObjectOfASceneIsThereBeforeTheFirstAwake) {
  World world;
  world.scenes().Register("s", 0, [](World& w) {
    w.CreateObject("seeker").AddComponent<Seeker>();
    GameObject& later = w.CreateObject("later root");
    later.SetTag("later");
    w.CreateObject("later child", &later.transform());
  });
  world.scenes().LoadSceneNow("s");
  auto* seeker = world.FindObjectOfType<Seeker>();
  ASSERT_NE(seeker, nullptr);
  EXPECT_EQ(seeker->byTag, world.Find("later root"));
  EXPECT_NE(seeker->byName, nullptr);
  EXPECT_NE(seeker->child, nullptr);
  EXPECT_TRUE(seeker->laterWasActive);
}
