#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/object_pool.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Every scene object has exactly one, owned by the object.
class Transform : public Object {
 public:
  // A coin or an effect with a child is copied by the hundred a second: its list of children
  // comes from the object pool, as its components' list does, not from the general heap.
  using ChildList = std::vector<Transform*, PoolAllocator<Transform*>>;

  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  // The setters of moving things, every step: compiled into their callers.
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  void SetLocalRotation(const Quat& r) {
    localRotation_ = UnitRotation(r);
    Touch();
  }
  void SetLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

  // Most moving objects sit at the root, so the world pose there is read without a call.
  Vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
  Quat rotation() const { return parent_ ? ComposedRotation() : localRotation_; }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(const Quat& r);
  // At the root, where most moving objects are, the pose is stored as it is.
  void SetPositionAndRotation(Vec3 p, const Quat& r) {
    if (parent_) return SetPoseBelowParent(p, r);
    localPosition_ = p;
    localRotation_ = UnitRotation(r);
    Touch();
  }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());
  void LookAt(const Transform& target, Vec3 worldUp = Vec3::Up()) { LookAt(target.position(), worldUp); }
  void Translate(Vec3 delta, Space relativeTo = Space::Self);
  void Rotate(Vec3 eulerDeg, Space relativeTo = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
  Mat4 localToWorldMatrix() const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const ChildList& children() const { return children_; }
  // Direct child by name, or a path of names joined by "/".
  Transform* Find(std::string_view nameOrPath) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;

  // Increases on every change of this transform's own values or parent; lets systems such as
  // physics notice that game code moved an object.
  uint32_t changeStamp() const { return changeStamp_; }

 private:
  friend class World;
  void Touch() { ++changeStamp_; }
  // A rotation that is already of unit length (within float rounding) is kept as it is: setting
  // and composing rotations is the hottest path of moving objects, and renormalising costs a
  // square root and four divisions every time.
  static Quat UnitRotation(const Quat& r) {
    return std::fabs(Dot(r, r) - 1.0f) <= math_detail::kUnitLengthSlack ? r : r.Normalized();
  }
  void SetPoseBelowParent(Vec3 p, const Quat& r);
  Quat ComposedRotation() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  ChildList children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint32_t changeStamp_ = 0;
};

}  // namespace engine
