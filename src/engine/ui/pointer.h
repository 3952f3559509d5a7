#pragma once
// Pointer events of the user interface and the handler interfaces that components implement to
// receive them. A component takes part by inheriting the interfaces it needs next to its
// Behaviour<T> base:
//
//   class PressMe : public engine::Behaviour<PressMe>, public engine::IPointerDownHandler {
//    public:
//     void OnPointerDown(const engine::PointerEventData& e) override;
//   };
//
// The event system sends each event to the object hit and, when that object has no component
// with the matching handler, to the nearest parent that has one. Every enabled component of
// that object that implements the handler receives it, in component order.
#include "engine/core/math.h"

namespace engine {

class GameObject;

// Screen positions are pixels with the origin at the top-left corner, x right and y down.
struct PointerEventData {
  int pointerId = 0;        // the mouse and the first finger are 0
  int button = 0;           // 0: the primary button or the touch
  Vec2 position;            // where the pointer is now
  Vec2 delta;               // movement since the last event of this pointer
  Vec2 pressPosition;       // where the current press began
  GameObject* target = nullptr;      // the object receiving this call (valid for the call only)
  GameObject* hit = nullptr;         // the topmost raycast target under the pointer, if any
  Vec2 scrollDelta;                  // wheel notches (y > 0: away from the user), scroll events only
  bool dragging = false;
  bool scripted = false;             // a click made by EventSystem::Click, not by a pointer
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};

// A press and a release on the same handler object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// The pointer moved while pressed. Sent to the nearest drag handler above the pressed object;
// once the pointer has moved past the drag threshold with a drag handler other than the pressed
// one (a button inside a scroll view), the press is released without a click.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

}  // namespace engine

namespace engine {

// The wheel turned over this object (or a child without its own scroll handler).
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};

}  // namespace engine
