/*
 * Collects pointer, wheel and key events in a queue and turns them into state that stays fixed for
 * a whole frame. The Feed functions only validate and append; FrameInput then runs once per frame
 * number and calls Latch, which clears the last frame's edges and applies queued events until one
 * has to wait. After that the event system runs, the touch list is rebuilt and the touch bindings
 * are called. That order matters, because the event system marks presses that landed on the
 * interface, and both later steps read the mark.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/touch_handlers.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {

// The position in this list is the key's index, which the held, down and up tables and queued key
// events all use. The 62 names here and the 2 extra ones give 64 slots.
constexpr std::array<std::string_view, 62> kKeyNames = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space", "return", "escape",
    "backspace", "tab", "delete", "up", "down", "left", "right", "left shift", "right shift", "left ctrl",
    "right ctrl", "left alt", "right alt", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
constexpr std::array<std::string_view, 2> kExtraKeys = {"f11", "f12"};
constexpr int kKeyCount = static_cast<int>(kKeyNames.size() + kExtraKeys.size());

// Indexes past the first table continue in the second: 62 is "f11" and 63 is "f12". There is no
// upper check, so callers stay below kKeyCount.
std::string_view KeyName(int i) {
  return i < static_cast<int>(kKeyNames.size()) ? kKeyNames[i] : kExtraKeys[i - kKeyNames.size()];
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for a negative value, which a plain char above
  // 0x7f can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Positions come from the platform layer and scripts; a broken one must not poison the state.
bool UsablePosition(Vec2 p) {
  if (std::isfinite(p.x) && std::isfinite(p.y)) return true;
  Log::Warning("Input: ignored a pointer event at a position that is not a number");
  return false;
}

// Axis names are matched exactly, unlike key names, which ignore case.
constexpr std::array<std::string_view, 5> kAxes = {"Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal", "Vertical"};
constexpr float kMouseAxisScale = 0.1f;  // axis units per pixel of movement
constexpr float kWheelAxisScale = 0.1f;  // axis units per wheel notch

}  // namespace

Input& Input::Install(World& world) {
  if (auto* in = world.GetSystem<Input>()) return *in;
  return world.AddSystem<Input>();
}

Input::Input()
    : keyHeld_(kKeyCount, 0), keyDown_(kKeyCount, 0), keyUp_(kKeyCount, 0) {
  pointers_.reserve(4);
  // This entry is never removed, so the mouse queries can read pointers_[0] without a check.
  pointers_.push_back(Pointer{});  // pointer 0: the mouse / first finger
  pointers_[0].isMouse = true;
  queue_.reserve(32);
  carry_.reserve(32);
}

Input::~Input() = default;

int Input::KeyIndex(std::string_view name) {
  for (int i = 0; i < kKeyCount; ++i)
    if (SameName(KeyName(i), name)) return i;
  return -1;
}

bool Input::IsKeyName(std::string_view name) { return KeyIndex(name) >= 0; }

bool Input::IsAxisName(std::string_view name) {
  return std::find(kAxes.begin(), kAxes.end(), name) != kAxes.end();
}

// Runs from const queries, which is why reported_ is mutable. The list holds names only, so a name
// logged once as a key stays silent as an axis too.
void Input::LogUnknown(std::string_view what, std::string_view name) const {
  for (const auto& r : reported_)
    if (r == name) return;
  reported_.emplace_back(name);
  Log::Warning("Input: unknown ", what, " name '", name, "'");
}

// ------------------------------------------------------------------ queries

Input::Pointer& Input::PointerFor(int id) {
  // Creates the pointer when the id is new. That may move the vector's storage, so don't hold a
  // reference from an earlier call across this one.
  for (auto& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back(Pointer{});
  pointers_.back().id = id;
  return pointers_.back();
}

// Unlike PointerFor this never adds an entry; an id that has not been fed yet gives null.
const Input::Pointer* Input::FindPointer(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool Input::GetMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && pointers_[0].down[b]; }
bool Input::GetMouseButton(int b) const { return b >= 0 && b < kMouseButtons && pointers_[0].held[b]; }
bool Input::GetMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && pointers_[0].up[b]; }
Vec2 Input::mousePosition() const { return pointers_[0].position; }
// Latch sets framePosition before it applies events, so this is the movement taken in during the
// current frame.
Vec2 Input::mouseDelta() const { return pointers_[0].position - pointers_[0].framePosition; }

const Touch& Input::GetTouch(int index) const {
  if (index >= 0 && index < touchCount()) return touches_[index];
  // Static, so the returned reference stays valid after the call.
  static const Touch none{0, {}, {}, TouchPhase::Ended, false};
  Log::Warning("Input: no touch at index ", index, " (", touchCount(), " touches)");
  return none;
}

bool Input::KeyState(std::string_view name, const std::vector<uint8_t>& table) const {
  int i = KeyIndex(name);
  if (i < 0) {
    LogUnknown("key", name);
    return false;
  }
  return table[i] != 0;
}

bool Input::GetKey(std::string_view name) const { return KeyState(name, keyHeld_); }
bool Input::GetKeyDown(std::string_view name) const { return KeyState(name, keyDown_); }
bool Input::GetKeyUp(std::string_view name) const { return KeyState(name, keyUp_); }

// Buttons of pointer 0 count as keys here, so a first finger held down also makes this true.
bool Input::anyKey() const {
  if (std::any_of(keyHeld_.begin(), keyHeld_.end(), [](uint8_t v) { return v != 0; })) return true;
  for (bool h : pointers_[0].held)
    if (h) return true;
  return false;
}

bool Input::anyKeyDown() const {
  if (std::any_of(keyDown_.begin(), keyDown_.end(), [](uint8_t v) { return v != 0; })) return true;
  for (bool d : pointers_[0].down)
    if (d) return true;
  return false;
}

float Input::GetAxis(std::string_view name) const {
  const Pointer& m = pointers_[0];
  auto held = [&](int a, int b) { return keyHeld_[a] || keyHeld_[b]; };
  // Moving from x = 100 to x = 130 within a frame gives 30 * 0.1 = 3.
  if (name == "Mouse X") return m.live ? (m.position.x - m.framePosition.x) * kMouseAxisScale : 0;
  // Negated because screen y grows downwards: going from y = 200 up to y = 180 gives +2.
  if (name == "Mouse Y") return m.live ? -(m.position.y - m.framePosition.y) * kMouseAxisScale : 0;
  if (name == "Mouse ScrollWheel") return wheel_ * kWheelAxisScale;
  // Each direction adds or subtracts 1, so opposite keys held together cancel to 0, and holding
  // both "right" and "d" still gives 1.
  if (name == "Horizontal")
    return (held(KeyIndex("right"), KeyIndex("d")) ? 1.0f : 0.0f) - (held(KeyIndex("left"), KeyIndex("a")) ? 1.0f : 0.0f);
  if (name == "Vertical")
    return (held(KeyIndex("up"), KeyIndex("w")) ? 1.0f : 0.0f) - (held(KeyIndex("down"), KeyIndex("s")) ? 1.0f : 0.0f);
  LogUnknown("axis", name);
  return 0;
}

bool Input::IsPointerOverUi(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p && p->overUi;
}

void Input::MarkPressOverUi(int pointerId, bool over) {
  for (auto& p : pointers_)
    if (p.id == pointerId) p.overUi = over;
}

// ------------------------------------------------------------------ feeding

void Input::FeedMouseDown(Vec2 px, int button) {
  if (!UsablePosition(px)) return;
  // Apply indexes the per-button arrays without a check, so a bad button has to be stopped before
  // it is queued.
  if (button < 0 || button >= kMouseButtons) {
    Log::Warning("Input: mouse button ", button, " ignored");
    return;
  }
  queue_.push_back({EventKind::PointerDown, 0, button, true, px, 0});
}

void Input::FeedMouseUp(Vec2 px, int button) {
  if (!UsablePosition(px)) return;
  if (button < 0 || button >= kMouseButtons) {
    Log::Warning("Input: mouse button ", button, " ignored");
    return;
  }
  queue_.push_back({EventKind::PointerUp, 0, button, true, px, 0});
}

void Input::FeedMouseMove(Vec2 px) {
  if (UsablePosition(px)) queue_.push_back({EventKind::PointerMove, 0, 0, true, px, 0});
}
void Input::FeedWheel(float notches) {
  // The wheel amount is a running sum, so a single NaN would spoil every other turn of that frame.
  if (!std::isfinite(notches)) return Log::Warning("Input: ignored a wheel turn that is not a number");
  queue_.push_back({EventKind::Wheel, 0, 0, true, {}, notches});
}

void Input::FeedTouchDown(int finger, Vec2 px) {
  if (finger < 0 || !UsablePosition(px)) return;
  // Fingers use button 0 of their own pointer, which is the only button that RebuildTouches looks
  // at.
  queue_.push_back({EventKind::PointerDown, finger, 0, false, px, 0});
}
void Input::FeedTouchMove(int finger, Vec2 px) {
  if (finger < 0 || !UsablePosition(px)) return;
  queue_.push_back({EventKind::PointerMove, finger, 0, false, px, 0});
}
void Input::FeedTouchUp(int finger, Vec2 px) {
  if (finger < 0 || !UsablePosition(px)) return;
  queue_.push_back({EventKind::PointerUp, finger, 0, false, px, 0});
}

void Input::FeedKeyDown(std::string_view name) {
  int i = KeyIndex(name);
  if (i < 0) return LogUnknown("key", name);
  // The key index travels in the button field.
  queue_.push_back({EventKind::KeyDown, 0, i, false, {}, 0});
}

void Input::FeedKeyUp(std::string_view name) {
  int i = KeyIndex(name);
  if (i < 0) return LogUnknown("key", name);
  queue_.push_back({EventKind::KeyUp, 0, i, false, {}, 0});
}

void Input::FeedKeyPress(std::string_view name) {
  int i = KeyIndex(name);
  if (i < 0) return LogUnknown("key", name);
  // Both go in at once. They share one transition slot, so Apply takes the down in one frame and
  // holds the up back until the next.
  queue_.push_back({EventKind::KeyDown, 0, i, false, {}, 0});
  queue_.push_back({EventKind::KeyUp, 0, i, false, {}, 0});
}

// Queued like the rest, so it keeps its place: it releases what was pressed before it and leaves
// later presses alone.
void Input::ReleaseAll() { queue_.push_back({EventKind::ReleaseAll, 0, 0, false, {}, 0}); }

// ------------------------------------------------------------------ the frame

// Transition slots: one per key, then three per pointer (in pointers_ order).
bool Input::Apply(const QueuedEvent& e, std::vector<uint8_t>& transitioned) {
  // With 64 keys and 3 buttons, button 0 of the second pointer gets slot 64 + 1 * 3 + 0 = 67. The
  // table may have to grow here because PointerFor can add a pointer after Latch sized it. The
  // index comes from the address, so p must be an element of pointers_.
  auto pointerSlot = [&](const Pointer& p, int button) {
    size_t index = static_cast<size_t>(&p - pointers_.data());
    size_t slot = kKeyCount + index * kMouseButtons + button;
    if (transitioned.size() <= slot) transitioned.resize(slot + 1, 0);
    return slot;
  };
  // False means the event has to wait for the next frame, and Latch then stops taking events.
  // Events that change nothing return true, so they are dropped and don't block the queue.
  switch (e.kind) {
    case EventKind::PointerDown: {
      Pointer& p = PointerFor(e.pointer);
      size_t slot = pointerSlot(p, e.button);
      if (p.held[e.button]) return true;  // already down: nothing changes
      // This button already changed in this frame. A queued down, up, down is therefore spread
      // over three frames, one change in each.
      if (transitioned[slot]) return false;
      transitioned[slot] = 1;
      if (p.position != e.position && p.live) p.moved = true;
      p.position = e.position;
      p.live = true;
      p.isMouse = e.mouse;
      p.held[e.button] = true;
      p.down[e.button] = true;
      // Only button 0 makes a touch, so other buttons leave its press data alone. The mark from
      // the previous press is cleared here, and the event system can set it again later in the
      // same frame.
      if (e.button == 0) {
        p.pressPosition = e.position;
        p.overUi = false;
      }
      return true;
    }
    case EventKind::PointerUp: {
      Pointer& p = PointerFor(e.pointer);
      size_t slot = pointerSlot(p, e.button);
      // Also drops the real release that arrives after ReleaseAll has already let the button go.
      if (!p.held[e.button]) return true;
      if (transitioned[slot]) return false;
      transitioned[slot] = 1;
      if (p.position != e.position) p.moved = true;
      p.position = e.position;
      p.held[e.button] = false;
      // overUi is left as it was, so the frame of the release can still tell where the press
      // landed.
      p.up[e.button] = true;
      return true;
    }
    case EventKind::PointerMove: {
      Pointer& p = PointerFor(e.pointer);
      if (!e.mouse && !p.held[0]) return true;  // a finger only exists while it touches
      // Moves use no transition slot, so several in one frame collapse into the last position.
      if (p.live && p.position != e.position) p.moved = true;
      if (!p.live) p.framePosition = e.position;  // first sighting: no jump from the origin
      p.position = e.position;
      p.live = true;
      p.isMouse = e.mouse;
      return true;
    }
    case EventKind::Wheel:
      // Turns add up: two events of one notch make 2, which GetAxis reports as 0.2.
      wheel_ += e.amount;
      return true;
    case EventKind::KeyDown:
      // Repeated downs of a held key end here, so GetKeyDown is true only in the frame of the
      // first one.
      if (keyHeld_[e.button]) return true;
      if (transitioned[e.button]) return false;
      transitioned[e.button] = 1;
      keyHeld_[e.button] = keyDown_[e.button] = 1;
      return true;
    case EventKind::KeyUp:
      if (!keyHeld_[e.button]) return true;
      if (transitioned[e.button]) return false;
      transitioned[e.button] = 1;
      keyHeld_[e.button] = 0;
      keyUp_[e.button] = 1;
      return true;
    case EventKind::ReleaseAll:
      // Sets the up flags as a normal release would, so touches end and bindings get their onUp.
      // Positions stay unchanged.
      for (auto& p : pointers_)
        for (int b = 0; b < kMouseButtons; ++b)
          if (p.held[b]) {
            p.held[b] = false;
            p.up[b] = true;
          }
      for (int i = 0; i < kKeyCount; ++i)
        if (keyHeld_[i]) {
          keyHeld_[i] = 0;
          keyUp_[i] = 1;
        }
      return true;
  }
  return true;
}

void Input::Latch() {
  for (auto& p : pointers_) {
    // A finger lifted last frame is gone now.
    if (!p.isMouse && !p.held[0] && p.up[0]) p.live = false;
    // Must come before the events are applied, since deltas are measured from here.
    p.framePosition = p.position;
    p.moved = false;
    for (int b = 0; b < kMouseButtons; ++b) p.down[b] = p.up[b] = false;
  }
  // Edges last one frame. They are cleared before Apply sets the new ones; clearing them
  // afterwards would lose every press.
  std::fill(keyDown_.begin(), keyDown_.end(), 0);
  std::fill(keyUp_.begin(), keyUp_.end(), 0);
  wheel_ = 0;
  transitioned_.assign(kKeyCount + pointers_.size() * kMouseButtons, 0);

  // Stops at the first refused event even if later ones would fit, because skipping ahead could
  // reorder a release and the next press.
  size_t taken = 0;
  while (taken < queue_.size() && Apply(queue_[taken], transitioned_)) ++taken;
  // What did not fit in this frame waits for the next one, in order.
  carry_.assign(queue_.begin() + static_cast<std::ptrdiff_t>(taken), queue_.end());
  // Swapping keeps the storage of both vectors for reuse, and queue_ is left with just the waiting
  // tail.
  queue_.swap(carry_);
  carry_.clear();
}

void Input::RebuildTouches() {
  touches_.clear();
  for (const auto& p : pointers_) {
    // A released pointer stays listed for the frame of its release, so readers see the Ended phase
    // once.
    if (!p.held[0] && !p.up[0]) continue;
    Touch t;
    t.fingerId = p.id;
    t.position = p.position;
    t.deltaPosition = p.position - p.framePosition;
    // The first match wins, so a finger that lands and moves within one frame reads as Began, not
    // Moved.
    t.phase = p.down[0] ? TouchPhase::Began
              : p.up[0] ? TouchPhase::Ended
              : p.moved ? TouchPhase::Moved
                        : TouchPhase::Stationary;
    t.overUi = p.overUi;
    touches_.push_back(t);
  }
}

void Input::FrameInput(World& world) {
  // A second latch in the same frame would wipe the edges before everyone has read them.
  if (latchedFrame_ == world.frameCount()) return;
  latchedFrame_ = world.frameCount();
  Latch();
  if (auto* es = world.GetSystem<EventSystem>()) es->Process(world, this);
  RebuildTouches();
  DispatchTouchHandlers(world);
}

void Input::SceneUnloading(World&) {
  // Drops references whose binding no longer exists.
  std::erase_if(handlers_, [](const Ref<TouchHandlers>& r) { return !r; });
}

void Input::Register(TouchHandlers& h) {
  // A binding listed twice would get every call twice per frame.
  for (auto& r : handlers_)
    if (r.get() == &h) return;
  handlers_.emplace_back(&h);
}

void Input::Unregister(TouchHandlers& h) {
  std::erase_if(handlers_, [&](const Ref<TouchHandlers>& r) { return !r || r.get() == &h; });
}

void Input::DispatchTouchHandlers(World& world) {
  if (!scannedHandlers_) {
    // Bindings enabled before this system existed.
    scannedHandlers_ = true;
    // Some of these may have registered themselves already; Register ignores the repeat.
    for (TouchHandlers* h : world.FindObjectsOfType<TouchHandlers>())
      if (h->isActiveAndEnabled()) Register(*h);
  }
  if (handlers_.empty()) return;
  // Listeners may enable or disable bindings, which changes handlers_, so the loop walks a copy.
  handlerScratch_.assign(handlers_.begin(), handlers_.end());
  for (auto& ref : handlerScratch_) {
    TouchHandlers* h = ref.get();
    if (!h) continue;
    const Pointer* p = FindPointer(h->pointerId);
    if (!p) continue;
    const bool blockedByUi = p->overUi && uiCompatibility_;
    if (p->down[0] && !blockedByUi && h->isActiveAndEnabled()) {
      // Set before the call, so a listener that disables the binding clears it for good and
      // neither hold nor up follows.
      h->touching_ = true;
      h->onDown.Invoke();
    }
    if (h->touching_ && p->held[0] && h->isActiveAndEnabled()) h->onHold.Invoke();
    if (h->touching_ && p->up[0]) {
      // Cleared even when the binding is inactive, so that a finished touch can't linger; only the
      // onUp call depends on being active.
      h->touching_ = false;
      if (h->isActiveAndEnabled()) h->onUp.Invoke();
    }
  }
  handlerScratch_.clear();
}

}  // namespace engine
