/*
 * Turns pointer state and scripted requests into handler calls on interface objects, at most once
 * per world frame. Queued clicks are delivered first; then, for each pointer, a raycast finds the
 * hit object, hover changes are sent, and press, drag and release follow in that order; the wheel
 * comes last. What a press has chosen is kept in a per-pointer track until release, so later
 * frames reach the same objects. Handlers may destroy or disable objects, so whatever must outlive
 * a handler call is kept as a Ref and read again afterwards.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {

constexpr float kDragThreshold = 10.0f;  // pixels a press moves before a drag takes it over

// The tag is a null pointer that only carries the type I; its value is never read. A disabled
// component does not count, so switching off a button's handler lets the event go on to a parent.
bool HasHandler(const GameObject& go, auto* tag) {
  using I = std::remove_pointer_t<decltype(tag)>;
  for (const auto& c : go.components())
    if (c->enabled() && dynamic_cast<I*>(c.get())) return true;
  return false;
}

// The object itself or its nearest parent with an enabled handler of type I.
template <class I>
GameObject* HandlerUp(GameObject* go) {
  // The walk starts at the object itself, so its own handler wins over any parent's. A null object
  // gives null, which lets callers pass a missed raycast straight in.
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (HasHandler(t->gameObject(), static_cast<I*>(nullptr))) return &t->gameObject();
  return nullptr;
}

// Calls `f` on every enabled handler of type I of `go`; components may change meanwhile.
template <class I, class F>
bool SendTo(GameObject* go, PointerEventData& e, F&& f) {
  // An object chosen at press time may have been destroyed or deactivated by now; it then gets
  // nothing and the caller sees false.
  if (!go || !go->activeInHierarchy()) return false;
  // One event is often sent to several objects in turn, so the target is rewritten for each
  // delivery.
  e.target = go;
  bool any = false;
  Ref<GameObject> alive(*go);
  // The size is read again on each step because a handler can add or remove components. The Ref is
  // tested first, since go must not be touched once the object is gone.
  for (size_t i = 0; alive && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (!c->enabled()) continue;
    if (auto* h = dynamic_cast<I*>(c)) {
      // Passed as const, so one handler cannot alter the event that the next one receives.
      f(*h, static_cast<const PointerEventData&>(e));
      any = true;
    }
    if (!alive || !go->activeInHierarchy()) break;
  }
  return any;
}

// The hit object and its parents, innermost first.
void Chain(GameObject* go, std::vector<GameObject*>& out) {
  out.clear();
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) out.push_back(&t->gameObject());
}

bool Contains(const std::vector<GameObject*>& v, const GameObject* go) {
  return std::find(v.begin(), v.end(), go) != v.end();
}

}  // namespace

EventSystem& EventSystem::Install(World& world) {
  Input::Install(world);
  // Repeated calls return the system already there, so a world never gets a second one from here.
  if (auto* es = world.GetSystem<EventSystem>()) return *es;
  return world.AddSystem<EventSystem>();
}

// ------------------------------------------------------------------ hit tests

void EventSystem::RaycastAll(World& world, Vec2 point, std::vector<GameObject*>& out) const {
  out.clear();
  std::vector<Canvas*> canvases;
  auto visit = [&](GameObject& go, const UiPlacement& placement, const UiRect& clip) {
    // Parts cut away by the clip rectangle are not drawn, so they cannot be hit either.
    if (!clip.Contains(point)) return;
    for (const auto& c : go.components()) {
      if (!c->enabled()) continue;
      auto* g = ui_detail::AsGraphic(c.get());
      if (g && g->raycastTarget && g->HitTest(placement, point)) {
        out.push_back(&go);
        // One hit graphic is enough: an object appears once in the list even if several of its
        // graphics cover the point.
        return;
      }
    }
  };
  ui_detail::WalkWorld(world, canvases, visit);
  std::reverse(out.begin(), out.end());  // drawn last is on top
}

GameObject* EventSystem::Raycast(World& world, Vec2 point) const {
  // Kept between calls so its storage is reused; this runs for each present pointer every frame.
  static thread_local std::vector<Canvas*> canvases;
  GameObject* top = nullptr;
  auto visit = [&](GameObject& go, const UiPlacement& placement, const UiRect& clip) {
    if (!clip.Contains(point)) return;
    for (const auto& c : go.components()) {
      if (!c->enabled()) continue;
      auto* g = ui_detail::AsGraphic(c.get());
      if (g && g->raycastTarget && g->HitTest(placement, point)) {
        // The walk goes in drawing order and does not stop here. Each later hit overwrites the
        // earlier one, so the last one drawn, the topmost, remains.
        top = &go;
        return;
      }
    }
  };
  ui_detail::WalkWorld(world, canvases, visit);
  return top;
}

// ------------------------------------------------------------------ pointer tracks

EventSystem::PointerTrack& EventSystem::Track(int id) {
  // The returned reference holds only until another track is added or the tracks are cleared, as
  // both can move or destroy the elements.
  for (auto& t : tracks_)
    if (t.id == id) return t;
  tracks_.push_back(PointerTrack{});
  tracks_.back().id = id;
  return tracks_.back();
}

const EventSystem::PointerTrack* EventSystem::FindTrack(int id) const {
  for (auto& t : tracks_)
    if (t.id == id) return &t;
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerTrack* t = FindTrack(pointerId);
  return t && t->hoveredObj;
}

bool EventSystem::IsPressOverUi(int pointerId) const {
  const PointerTrack* t = FindTrack(pointerId);
  // The flag is written only at a press, so it still describes the last press in the release frame
  // and after it.
  return t && t->pressOverUi;
}

GameObject* EventSystem::hovered(int pointerId) const {
  const PointerTrack* t = FindTrack(pointerId);
  return t ? t->hoveredObj.get() : nullptr;
}

void EventSystem::UpdateHover(World&, PointerTrack& t, GameObject* hit, const PointerEventData& base) {
  GameObject* old = t.hoveredObj.get();
  if (old == hit) return;
  Chain(old, chainA_);
  Chain(hit, chainB_);
  // Stored before any event goes out, so a handler that asks for the hovered object already gets
  // the new one.
  t.hoveredObj = Ref<GameObject>(hit);
  PointerEventData e = base;
  exitRefs_.clear();
  enterRefs_.clear();
  // Parents common to both chains get neither event. Moving from Panel/a to Panel/b sends exit to
  // a and enter to b, and nothing to Panel.
  for (GameObject* go : chainA_)
    if (!Contains(chainB_, go)) exitRefs_.emplace_back(go);
  // Outermost first, as the pointer crosses into nested controls.
  for (auto it = chainB_.rbegin(); it != chainB_.rend(); ++it)
    if (!Contains(chainA_, *it)) enterRefs_.emplace_back(*it);
  for (size_t i = 0; i < exitRefs_.size(); ++i)
    SendTo<IPointerExitHandler>(exitRefs_[i].get(), e, [](auto& h, auto& ev) { h.OnPointerExit(ev); });
  for (size_t i = 0; i < enterRefs_.size(); ++i)
    SendTo<IPointerEnterHandler>(enterRefs_[i].get(), e, [](auto& h, auto& ev) { h.OnPointerEnter(ev); });
}

// ------------------------------------------------------------------ the frame

void EventSystem::FrameInput(World& world) {
  if (Input* input = Input::Of(world))
    input->FrameInput(world);  // runs Process once for this frame
  else
    Process(world, nullptr);
}

void EventSystem::SceneUnloading(World&) {
  // Presses, hovers and queued clicks all refer to objects of the scene going away, so none is
  // carried over.
  tracks_.clear();
  pendingClicks_.clear();
}

void EventSystem::Process(World& world, Input* input) {
  if (processedFrame_ == world.frameCount()) return;
  // Set before any handler runs, so a nested call in the same frame returns at once.
  processedFrame_ = world.frameCount();
  ProcessScriptedClicks();
  if (input) ProcessPointers(world, *input);
}

void EventSystem::ProcessScriptedClicks() {
  if (pendingClicks_.empty()) return;
  // Handlers may queue further clicks while this list is walked; those land in the emptied
  // pendingClicks_ and wait for the next frame.
  clickScratch_.swap(pendingClicks_);
  for (auto& ref : clickScratch_)
    if (GameObject* go = ref.get()) ClickNow(*go);
  clickScratch_.clear();
}

void EventSystem::ProcessPointers(World& world, Input& input) {
  for (const Input::Pointer& p : input.pointers()) {
    PointerTrack& t = Track(p.id);
    // All three flags count: a quick tap can go down and up within one frame, and the release
    // frame still needs a raycast to decide the click. A mouse is raycast without a press, a
    // finger is not.
    bool pressedNow = p.held[0] || p.down[0] || p.up[0];
    bool present = p.live && (p.isMouse || pressedNow);
    GameObject* hit = present ? Raycast(world, p.position) : nullptr;
    Ref<GameObject> hitRef(hit);

    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = p.position - p.framePosition;
    e.pressPosition = t.pressPosition;
    e.hit = hit;
    UpdateHover(world, t, hit, e);
    // An enter or exit handler may have removed the control under the pointer.
    hit = hitRef.get();
    e.hit = hit;

    if (p.down[0]) {
      t.pressPosition = p.position;
      t.lastPosition = p.position;
      t.dragging = false;
      t.pressOverUi = hit != nullptr;
      // Marked for any raycast target, even one with no handler, and before the down event is
      // sent.
      input.MarkPressOverUi(p.id, t.pressOverUi);
      e.pressPosition = p.position;
      // All three receivers are looked up before OnPointerDown runs, so what that handler changes
      // cannot redirect this press.
      GameObject* down = HandlerUp<IPointerDownHandler>(hit);
      GameObject* click = HandlerUp<IPointerClickHandler>(hit);
      t.clickObj = Ref<GameObject>(click);
      t.pressObj = Ref<GameObject>(down ? down : click);
      t.dragObj = Ref<GameObject>(HandlerUp<IDragHandler>(hit));
      if (down) SendTo<IPointerDownHandler>(down, e, [](auto& h, auto& ev) { h.OnPointerDown(ev); });
    }

    // The press frame itself never drags; movement is measured from the position stored there.
    if (p.held[0] && !p.down[0] && p.position != t.lastPosition) {
      GameObject* drag = t.dragObj.get();
      if (drag && !t.dragging) {
        // The pressed control drags at once (a slider); a drag handler above it (a scroll view
        // around a button) takes over after the threshold and the press ends without a click.
        Vec2 moved = p.position - t.pressPosition;
        bool own = drag == t.pressObj.get();
        // Squared lengths avoid a root: a move of (6, 8) gives 36 + 64 = 100 and starts the drag,
        // (6, 7) gives 85 and does not.
        if (own || moved.x * moved.x + moved.y * moved.y >= kDragThreshold * kDragThreshold) {
          t.dragging = true;
          if (!own) {
            if (GameObject* press = t.pressObj.get())
              SendTo<IPointerUpHandler>(press, e, [](auto& h, auto& ev) { h.OnPointerUp(ev); });
            // With both cleared, the later release sends neither a second up nor a click.
            t.pressObj.Reset();
            t.clickObj.Reset();
          }
        }
      }
      if (drag && t.dragging) {
        e.dragging = true;
        // Only the step since the last move, not the whole way from the press: pressed at x 0,
        // then at 6 and 12, the first scroll view drag reports 6.
        e.delta = p.position - t.lastPosition;
        SendTo<IDragHandler>(drag, e, [](auto& h, auto& ev) { h.OnDrag(ev); });
      }
      t.lastPosition = p.position;
    }

    if (p.up[0]) {
      e.dragging = t.dragging;
      if (GameObject* press = t.pressObj.get())
        SendTo<IPointerUpHandler>(press, e, [](auto& h, auto& ev) { h.OnPointerUp(ev); });
      GameObject* click = t.clickObj.get();
      // The handler is looked up again from the object now under the pointer. Pressing a button's
      // label and releasing on its icon still clicks, as both lead up to the same button;
      // releasing elsewhere does not.
      if (click && click == HandlerUp<IPointerClickHandler>(hitRef.get()))
        SendTo<IPointerClickHandler>(click, e, [](auto& h, auto& ev) { h.OnPointerClick(ev); });
      t.pressObj.Reset();
      t.clickObj.Reset();
      t.dragObj.Reset();
      t.dragging = false;
      // A lifted finger is gone from the screen; the mouse stays where it is.
      if (!p.isMouse) UpdateHover(world, t, nullptr, e);
    }
  }

  if (float wheel = input.wheelThisFrame(); wheel != 0) {
    // The wheel follows pointer 0 and uses the hover just updated above, so no extra raycast is
    // needed.
    const PointerTrack* t = FindTrack(0);
    GameObject* over = t ? t->hoveredObj.get() : nullptr;
    if (GameObject* target = HandlerUp<IScrollHandler>(over)) {
      PointerEventData e;
      e.scrollDelta = {0, wheel};
      e.hit = over;
      for (const Input::Pointer& p : input.pointers())
        if (p.id == 0) e.position = p.position;
      SendTo<IScrollHandler>(target, e, [](auto& h, auto& ev) { h.OnScroll(ev); });
    }
  }
}

// ------------------------------------------------------------------ scripted clicks

namespace {

// Whether `go`'s name and its parents' names end with the elements of `path`.
bool MatchesPath(const GameObject& go, std::string_view path) {
  const Transform* t = &go.transform();
  while (true) {
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Running out of parents before the path is used up is a mismatch. For "Panel/btn" the object
    // must be named btn and its parent Panel; the walk then ends without looking higher.
    if (!t || t->gameObject().name() != last) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    t = t->parent();
  }
}

template <class F>
void ForEachControl(World& world, std::string_view path, F&& f) {
  std::vector<Canvas*> canvases;
  auto visit = [&](GameObject& go, const UiPlacement&, const UiRect&) {
    if (MatchesPath(go, path)) f(go);
  };
  ui_detail::WalkWorld(world, canvases, visit);
}

}  // namespace

GameObject* EventSystem::FindControl(World& world, std::string_view namePath, int k) {
  if (namePath.empty() || k < 1) return nullptr;
  GameObject* found = nullptr;
  int seen = 0;
  ForEachControl(world, namePath, [&](GameObject& go) {
    // The walk continues past the match, but seen equals k only once. With fewer than k matches
    // the result stays null.
    if (++seen == k) found = &go;
  });
  return found;
}

int EventSystem::CountControls(World& world, std::string_view namePath) {
  int n = 0;
  if (namePath.empty()) return 0;
  ForEachControl(world, namePath, [&](GameObject&) { ++n; });
  return n;
}

bool EventSystem::Click(GameObject& control) {
  if (!control.activeInHierarchy()) {
    Log::Warning("EventSystem: cannot click '", control.name(), "': it is not active");
    return false;
  }
  // Held as a Ref: if the control is destroyed before delivery, the click is dropped. Its active
  // state is tested again by ClickNow.
  pendingClicks_.emplace_back(&control);
  return true;
}

bool EventSystem::ClickNow(GameObject& control) {
  if (!control.activeInHierarchy()) {
    Log::Warning("EventSystem: cannot click '", control.name(), "': it is not active");
    return false;
  }
  PointerEventData e;
  // Real pointers such as the mouse use 0, so -1 keeps this event apart from them.
  e.pointerId = -1;
  e.scripted = true;
  e.hit = &control;
  if (auto* rt = control.GetComponent<RectTransform>()) e.position = rt->screenCenter();
  e.pressPosition = e.position;
  GameObject* down = HandlerUp<IPointerDownHandler>(&control);
  GameObject* click = HandlerUp<IPointerClickHandler>(&control);
  if (down) SendTo<IPointerDownHandler>(down, e, [](auto& h, auto& ev) { h.OnPointerDown(ev); });
  if (down) SendTo<IPointerUpHandler>(down, e, [](auto& h, auto& ev) { h.OnPointerUp(ev); });
  // Tested after down and up, so a control that only handles presses still reacts, though the
  // result is false.
  if (!click) {
    Log::Warning("EventSystem: '", control.name(), "' has no click handler");
    return false;
  }
  return SendTo<IPointerClickHandler>(click, e, [](auto& h, auto& ev) { h.OnPointerClick(ev); });
}

}  // namespace engine
