#pragma once
// Contact and trigger notifications. A behaviour that wants them also derives from
// ContactReceiver:
//   class Arrow : public engine::Behaviour<Arrow>, public engine::ContactReceiver { ... };
// After each physics step the world compares the touching collider pairs with those of the
// previous step. Each new pair is reported once to both sides, in a stable order (the collider
// enabled first goes first): to every enabled receiver on the collider's object and, when the
// collider belongs to a body on another object, on the body's object. A pair that keeps
// touching is not reported again; one that separates and touches again is.
#include <span>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point;         // world point on the other collider's surface
  Vec3 normal;        // unit, from the other collider towards this one
  float separation;   // distance of the surfaces; negative when they overlap
};

// What one side of a new contact sees. Pointers are valid for the duration of the call only.
struct Collision {
  Collider* thisCollider = nullptr;
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;    // its transform
  Rigidbody* rigidbody = nullptr;    // the other body, null when the other collider is static
  // The other side's velocity minus this side's, at the contact, as they were before the step.
  Vec3 relativeVelocity{};
  std::span<const ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// Derive a component from Behaviour<T> and from this to hear its colliders' contacts.
class ContactReceiver {
 public:
  using ReceivesContacts = void;  // marks the component for delivery (see kHookContacts)
  virtual ~ContactReceiver() = default;
  // First contact of a new touching pair of solid colliders (at least one on a dynamic body).
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  // A collider entered a trigger (sent to both sides; `other` is the collider of the other side).
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
};

}  // namespace engine
