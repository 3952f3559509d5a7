// Keys, mouse buttons, axes, touches and the cursor flag of engine::Input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_handlers.h"

using namespace engine;

namespace {

// Input is installed right after the world is made, before objects are added. Fed events are
// queued and show up in the queries after the next Frame.
struct InputWorld {
  World world;
  Input& input = Input::Install(world);
  void Frame() { world.Step(1.0f / 60); }
};

}  // namespace

TEST(Input, KeysByNameGoDownHeldAndUpOverFrames) {
  InputWorld w;
  // A key press is down and up in one call. It is spread over two frames, down in the first and up
  // in the second, so code that looks once per frame cannot miss it.
  w.input.FeedKeyPress("R");  // names ignore case
  w.Frame();
  EXPECT_TRUE(w.input.GetKeyDown("r"));
  EXPECT_TRUE(w.input.GetKey("r"));
  EXPECT_FALSE(w.input.GetKeyUp("r"));
  w.Frame();
  EXPECT_FALSE(w.input.GetKey("r"));
  EXPECT_TRUE(w.input.GetKeyUp("r"));
  w.Frame();
  EXPECT_FALSE(w.input.GetKeyUp("r"));

  w.input.FeedKeyDown("space");
  w.Frame();
  // A second frame with the key held: GetKey stays true, but the down edge belongs to the first
  // frame.
  w.Frame();
  EXPECT_TRUE(w.input.GetKey("space"));
  EXPECT_FALSE(w.input.GetKeyDown("space"));
  EXPECT_TRUE(w.input.anyKey());
  w.input.FeedKeyUp("space");
  w.Frame();
  EXPECT_TRUE(w.input.GetKeyUp("space"));
  EXPECT_FALSE(w.input.anyKey());
}

TEST(Input, UnknownNamesAreLoggedOnceAndReadAsNothing) {
  InputWorld w;
  LogCapture log;
  EXPECT_FALSE(w.input.GetKey("hyperspace"));
  EXPECT_FALSE(w.input.GetKey("hyperspace"));
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse Z"), 0);
  // Feeding the unknown name adds no further line: the two queries before and this call together
  // log it once.
  w.input.FeedKeyDown("hyperspace");
  EXPECT_EQ(log.Count("hyperspace"), 1u);
  EXPECT_EQ(log.Count("Mouse Z"), 1u);
  EXPECT_TRUE(Input::IsKeyName("f3"));
  EXPECT_TRUE(Input::IsKeyName("Left Shift"));
  EXPECT_FALSE(Input::IsKeyName("hyperspace"));
  EXPECT_TRUE(Input::IsAxisName("Mouse ScrollWheel"));
}

TEST(Input, MouseAxesWheelAndTheRightButton) {
  InputWorld w;
  w.input.FeedMouseMove({100, 100});
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse X"), 0);  // the first position is no movement
  // The right button goes down at the old position, so the movement measured in this frame comes
  // from the next call alone.
  w.input.FeedMouseDown({100, 100}, 1);
  w.input.FeedMouseMove({130, 80});
  w.input.FeedWheel(2);
  w.Frame();
  EXPECT_TRUE(w.input.GetMouseButtonDown(1));
  EXPECT_TRUE(w.input.GetMouseButton(1));
  EXPECT_FALSE(w.input.GetMouseButton(0));
  EXPECT_EQ(w.input.touchCount(), 0);  // the right button is no touch
  // The axes give a tenth of the distance: 130 - 100 = 30 pixels read as 3 and 100 - 80 = 20 as 2.
  // Screen y grows downwards, so the vertical sign is turned. Two wheel steps read as 0.2.
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse X"), 3);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse Y"), 2);  // up the screen is positive
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(w.input.mousePosition(), Vec2(130, 80));
  // With nothing fed, movement and wheel fall back to 0 because they describe one frame, while the
  // button is a state and stays down.
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse ScrollWheel"), 0);
  EXPECT_TRUE(w.input.GetMouseButton(1));
  w.input.FeedKeyDown("d");
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Vertical"), 0);

  EXPECT_TRUE(w.input.cursorVisible());
  w.input.SetCursorVisible(false);
  EXPECT_FALSE(w.input.cursorVisible());
}

TEST(Input, TheMouseIsASingleTouchAndFingersAreTouches) {
  InputWorld w;
  w.input.FeedMouseDown({10, 20});
  w.Frame();
  ASSERT_EQ(w.input.touchCount(), 1);
  EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(w.input.GetTouch(0).fingerId, 0);
  w.input.FeedMouseMove({15, 20});
  // The left mouse button already holds finger 0, so the first real finger uses id 1. Both are
  // listed side by side in the same frame.
  w.input.FeedTouchDown(1, {300, 300});
  w.Frame();
  ASSERT_EQ(w.input.touchCount(), 2);
  EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(w.input.GetTouch(0).deltaPosition, Vec2(5, 0));
  EXPECT_EQ(w.input.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_FALSE(w.input.GetMouseButtonDown(0));  // only finger 0 is the mouse button
  // Neither touch is fed anything here, so they stay in the list and turn Stationary.
  w.Frame();
  EXPECT_EQ(w.input.GetTouch(1).phase, TouchPhase::Stationary);
  w.input.FeedTouchUp(1, {300, 300});
  w.input.FeedMouseUp({15, 20});
  w.Frame();
  // Ended touches stay listed for one frame so their end can be seen, and are gone after the next.
  ASSERT_EQ(w.input.touchCount(), 2);
  EXPECT_EQ(w.input.GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_TRUE(w.input.GetMouseButtonUp(0));
  w.Frame();
  EXPECT_EQ(w.input.touchCount(), 0);
  LogCapture log;
  // An index out of range is logged and answered with a touch that has already ended, so callers
  // get a harmless phase.
  EXPECT_EQ(w.input.GetTouch(3).phase, TouchPhase::Ended);
  EXPECT_TRUE(log.Contains("no touch"));
}

TEST(Input, TouchBindingFollowsOneTouchFromBeginToEnd) {
  InputWorld w;
  GameObject& manager = w.world.CreateObject("manager");
  auto& touch = manager.AddComponent<TouchHandlers>();
  std::vector<std::string> calls;
  touch.onDown.AddListener([&] { calls.push_back("down"); });
  touch.onHold.AddListener([&] { calls.push_back("hold"); });
  touch.onUp.AddListener([&] { calls.push_back("up"); });
  w.Frame();
  w.input.FeedMouseDown({5, 5});
  w.Frame();
  w.Frame();
  w.input.FeedMouseUp({5, 5});
  w.Frame();
  w.Frame();
  // The frame a touch begins calls both down and hold, the next one hold again, and the release
  // calls up without a hold.
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "hold", "hold", "up"}));

  // Disabled in the middle of a touch: no up later, and nothing until a new touch begins.
  calls.clear();
  w.input.FeedMouseDown({5, 5});
  w.Frame();
  touch.SetEnabled(false);
  w.Frame();
  // The binding is enabled again while the same touch is still down. It must not pick that touch
  // up halfway, so the release brings neither hold nor up.
  touch.SetEnabled(true);
  w.input.FeedMouseUp({5, 5});
  w.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "hold"}));
}

TEST(Input, ABindingMadeBeforeTheSystemExistedStillReceivesTouches) {
  World world;
  GameObject& manager = world.CreateObject("manager");
  auto& touch = manager.AddComponent<TouchHandlers>();
  int downs = 0;
  touch.onDown.AddListener([&] { ++downs; });
  // Here the component exists before the input system, which must still find it and deliver
  // touches to it.
  Input& input = Input::Install(world);
  input.FeedMouseDown({1, 1});
  world.Step(1.0f / 60);
  EXPECT_EQ(downs, 1);
}

namespace {
// Records the name of each message it receives, so a test can check which object was called and in
// what order.
struct Control : Behaviour<Control> {
  std::vector<std::string> calls;
  bool OnMessage(std::string_view name, const MessageArg&) override {
    calls.emplace_back(name);
    return true;
  }
};
}  // namespace

TEST(Input, BoundTouchHandlersArePassedOnToCopies) {
  InputWorld w;
  GameObject& tpl = w.world.CreateTemplate("manager");
  Control& c = tpl.AddComponent<Control>();
  // The handlers are bound to the template's own Control. After copying they must point at the
  // copy's Control, or a touch would call the template.
  tpl.AddComponent<TouchHandlers>().Bind(c, "OnMouseButtonDown", "OnMouseButton", "OnMouseButtonUp");
  GameObject& live = w.world.Instantiate(tpl);
  w.input.FeedMouseDown({1, 1});
  // Down and up are fed before the same frame, yet all three messages are expected, the up in the
  // second frame.
  w.input.FeedMouseUp({1, 1});
  w.Frame();
  w.Frame();
  EXPECT_EQ(live.GetComponent<Control>()->calls,
            (std::vector<std::string>{"OnMouseButtonDown", "OnMouseButton", "OnMouseButtonUp"}));
  EXPECT_TRUE(c.calls.empty());
}

TEST(Input, PositionsThatAreNotNumbersAreRefused) {
  InputWorld w;
  w.input.FeedMouseMove({40, 50});
  w.Frame();
  LogCapture log;
  // A position with one bad coordinate is refused as a whole, so y stays 50 and does not become 3.
  // Each of the three bad values is logged.
  w.input.FeedMouseMove({std::nanf(""), 3});
  w.input.FeedTouchDown(2, {1, std::numeric_limits<float>::infinity()});
  w.input.FeedWheel(std::nanf(""));
  w.Frame();
  EXPECT_EQ(w.input.mousePosition(), Vec2(40, 50));
  EXPECT_EQ(w.input.touchCount(), 0);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse ScrollWheel"), 0);
  EXPECT_EQ(log.Count("not a number"), 3u);
}
