#pragma once
// The event system: a World system that, in the frame-input phase, turns the pointers of
// engine::Input into interface events for the topmost raycast target under each pointer:
// enter/exit while the pointer moves over controls, down on press, up on release, click when
// the release is over the object that got the press, drag while pressed, scroll on the wheel.
// Each event goes to the hit object or the nearest parent with a handler for it (pointer.h).
//
// A press that lands on any raycast target is owned by the interface for its whole life:
// engine::Input marks it (Input::IsPointerOverUi), and the touch bindings never see it.
//
// Scripted clicks (the `click NAME [K]` command): FindControl picks the K-th active control by
// name or path; Click queues a down, up and click on it for the next frame-input phase, without
// any pointer (the arena's touch handlers never see it).
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/pointer.h"

namespace engine {

class Canvas;
class Input;

class EventSystem : public System {
 public:
  // The system of `world`, or null.
  static EventSystem* Of(World& world) { return world.GetSystem<EventSystem>(); }
  // Adds the event system and engine::Input when missing. Call while setting the world up, not
  // from inside a frame.
  static EventSystem& Install(World& world);

  void FrameInput(World& world) override;
  void SceneUnloading(World& world) override;

  // The topmost raycast target at a screen point (pixels, origin top-left), or null.
  GameObject* Raycast(World& world, Vec2 screenPoint) const;
  // All raycast targets at the point, topmost first. Reuses `out`.
  void RaycastAll(World& world, Vec2 screenPoint, std::vector<GameObject*>& out) const;
  // Whether the pointer is over a raycast target now (as of this frame's events).
  bool IsPointerOverGameObject(int pointerId = 0) const;
  // Whether the current press of that pointer landed on the interface (also in the frame of its
  // release); such a press belongs to the interface for its whole life.
  bool IsPressOverUi(int pointerId = 0) const;
  // The object the pointer is over now (the last raycast), or null.
  GameObject* hovered(int pointerId = 0) const;

  // --- scripted clicks ---
  // The k-th (1-based) active interface object, in drawing order, whose name matches the last
  // element of `namePath` and whose parents' names match the elements before it ("Panel/btn"
  // matches a "btn" whose parent is "Panel", above that anything). Null when there is none.
  static GameObject* FindControl(World& world, std::string_view namePath, int k = 1);
  // How many active interface objects match (for error messages).
  static int CountControls(World& world, std::string_view namePath);
  // Queues a click on `control`, delivered in the next frame-input phase: down, up and click to
  // the nearest handlers up from it. False (and a log line) when it is not an active object.
  bool Click(GameObject& control);
  // Delivers the same at once; returns whether a click handler received it.
  bool ClickNow(GameObject& control);

  // Processes the frame's pointers once per frame (Input calls this; repeated calls in the same
  // frame do nothing).
  void Process(World& world, Input* input);

 private:
  struct PointerTrack {
    int id = -1;
    bool active = false;
    Ref<GameObject> hoveredObj;        // last raycast hit
    Ref<GameObject> pressObj;          // got the down (or the click handler when none had down)
    Ref<GameObject> clickObj;          // click handler chosen at press
    Ref<GameObject> dragObj;           // drag handler chosen at press
    Vec2 pressPosition;
    Vec2 lastPosition;
    bool dragging = false;
    bool pressOverUi = false;
  };
  PointerTrack& Track(int id);
  const PointerTrack* FindTrack(int id) const;
  void UpdateHover(World& world, PointerTrack& t, GameObject* hit, const PointerEventData& base);
  void ProcessScriptedClicks();
  void ProcessPointers(World& world, Input& input);

  std::vector<PointerTrack> tracks_;
  std::vector<Ref<GameObject>> pendingClicks_;
  std::vector<Ref<GameObject>> clickScratch_;
  mutable std::vector<GameObject*> chainA_, chainB_;
  std::vector<Ref<GameObject>> exitRefs_, enterRefs_;
  long processedFrame_ = -1;
};

}  // namespace engine
