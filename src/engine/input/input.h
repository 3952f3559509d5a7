#pragma once
// Pointer, touch and keyboard state for one World, as a World system.
//
// Feeding: the desktop Application, the `--script` runner and tests call the Feed functions
// between frames (or at any time); the events are queued and taken in at the start of the next
// frame-input phase. Each frame takes at most one press or release per button and key, so a
// down and an up fed together (a tap, a key press) show as a press in one frame and a release
// in the next; moves in between only update the position.
//
// Conventions
// - Positions are pixels, origin top-left, x right, y down (as the screen).
// - The mouse is a single touch: pointer 0 is the mouse (or the first finger); its button 0
//   reads as GetMouseButton(0) and as touch 0. Buttons 1 (right) and 2 (middle) exist for the
//   mouse only. Further fingers are pointers 1, 2, ... and appear as touches only.
// - Axes: "Mouse X" / "Mouse Y" are the pointer-0 movement of this frame in pixels times 0.1
//   ("Mouse Y" positive upwards); "Mouse ScrollWheel" is 0.1 per wheel notch this frame
//   (positive away from the user); "Horizontal" / "Vertical" are -1, 0 or 1 from the arrow and
//   A/D, W/S keys.
// - Keys have lower-case names: "a".."z", "0".."9", "space", "return", "escape", "backspace",
//   "tab", "delete", "up", "down", "left", "right", "left shift", "right shift", "left ctrl",
//   "right ctrl", "left alt", "right alt", "f1".."f12". Names are matched without regard to case.
//   An unknown name reads as not pressed and is logged once.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

class TouchHandlers;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels, origin top-left
  Vec2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
  bool overUi = false;  // its press landed on an interface control
};

class Input : public System {
 public:
  static constexpr int kMouseButtons = 3;

  // The system of `world`, or null.
  static Input* Of(World& world) { return world.GetSystem<Input>(); }
  // Adds it when missing. Call while setting the world up, not from inside a frame.
  static Input& Install(World& world);

  Input();
  ~Input() override;

  // --- state of this frame ---
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const;
  Vec2 mouseDelta() const;
  bool mousePresent() const { return true; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;  // out of range: a static ended touch and a log line
  std::span<const Touch> touches() const { return touches_; }

  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool anyKey() const;
  bool anyKeyDown() const;
  static bool IsKeyName(std::string_view name);

  float GetAxis(std::string_view name) const;
  static bool IsAxisName(std::string_view name);

  bool cursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

  // User-interface compatibility of the touch bindings, on by default: a press that lands on an
  // interface control does not reach them. Switched off, the bindings get every touch.
  bool uiCompatibility() const { return uiCompatibility_; }
  void SetUiCompatibility(bool on) { uiCompatibility_ = on; }

  // Whether the current (or just ended) press of this pointer landed on an interface control;
  // such a press never reaches the touch bindings.
  bool IsPointerOverUi(int pointerId = 0) const;
  // Set by the event system when it sees the press.
  void MarkPressOverUi(int pointerId, bool over);

  // --- feeding ---
  // Pointer 0 with `button` 0..2 is the mouse; a press of button 0 is also touch 0.
  void FeedMouseDown(Vec2 pixels, int button = 0);
  void FeedMouseUp(Vec2 pixels, int button = 0);
  void FeedMouseMove(Vec2 pixels);
  void FeedWheel(float notches);  // positive: away from the user
  // Fingers; finger 0 is the same pointer as the mouse.
  void FeedTouchDown(int fingerId, Vec2 pixels);
  void FeedTouchMove(int fingerId, Vec2 pixels);
  void FeedTouchUp(int fingerId, Vec2 pixels);
  void FeedKeyDown(std::string_view name);
  void FeedKeyUp(std::string_view name);
  // Down now, up one frame later.
  void FeedKeyPress(std::string_view name);
  // Forgets every press (focus lost): held buttons and keys read as released in the next frame.
  void ReleaseAll();

  // --- pointers, for the event system ---
  struct Pointer {
    int id = 0;
    bool isMouse = false;  // pointer 0 driven by the mouse (it keeps hovering when released)
    bool live = false;     // known position (the mouse after its first event, a finger while down)
    Vec2 position;
    Vec2 framePosition;    // position at the start of this frame
    Vec2 pressPosition;
    bool held[kMouseButtons] = {false, false, false};
    bool down[kMouseButtons] = {false, false, false};
    bool up[kMouseButtons] = {false, false, false};
    bool moved = false;
    bool overUi = false;
  };
  std::span<const Pointer> pointers() const { return pointers_; }
  float wheelThisFrame() const { return wheel_; }

  // Takes in the queued events (once per frame) and runs the event system and the touch
  // bindings. The world calls it in the frame-input phase.
  void FrameInput(World& world) override;
  void SceneUnloading(World& world) override;

  // Used by TouchHandlers.
  void Register(TouchHandlers& handlers);
  void Unregister(TouchHandlers& handlers);

 private:
  enum class EventKind { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, ReleaseAll };
  struct QueuedEvent {
    EventKind kind;
    int pointer = 0;
    int button = 0;  // key index for key events
    bool mouse = false;
    Vec2 position;
    float amount = 0;
  };
  static int KeyIndex(std::string_view name);
  Pointer& PointerFor(int id);
  const Pointer* FindPointer(int id) const;
  void Latch();
  bool Apply(const QueuedEvent& e, std::vector<uint8_t>& transitioned);
  void RebuildTouches();
  void DispatchTouchHandlers(World& world);
  bool KeyState(std::string_view name, const std::vector<uint8_t>& table) const;
  void LogUnknown(std::string_view what, std::string_view name) const;

  std::vector<QueuedEvent> queue_;
  std::vector<QueuedEvent> carry_;
  std::vector<uint8_t> transitioned_;
  std::vector<Pointer> pointers_;
  std::vector<Touch> touches_;
  std::vector<uint8_t> keyHeld_, keyDown_, keyUp_;
  float wheel_ = 0;
  bool cursorVisible_ = true;
  bool uiCompatibility_ = true;
  long latchedFrame_ = -1;
  bool scannedHandlers_ = false;
  std::vector<Ref<TouchHandlers>> handlers_;
  std::vector<Ref<TouchHandlers>> handlerScratch_;
  mutable std::vector<std::string> reported_;
};

}  // namespace engine
