/*
 * Converts points, rotations and scales between an object's own space and the world by walking up
 * the parents on each call, so no stored world pose can go stale. The world-space setters convert
 * into the parent's space and end in the local setters, which raise the change stamp. Re-parenting
 * rewrites both ends of the link, then tells the world, which may run activation handlers.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// An axis scaled to zero gives 0 instead of infinity: (2, 0, 4) becomes (0.5, 0, 0.25).
Vec3 SafeInverse(Vec3 s) {
  auto inv = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}

}  // namespace

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 inParent = localPosition_ + localRotation_ * Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse order: the outermost parent first, then this object's offset,
// rotation and scale. A flattened axis comes back as 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Scale(SafeInverse(localScale_), localRotation_.Inverse() * (inParent - localPosition_));
}

// Needs a parent; rotation() checks for one before calling.
Quat Transform::ComposedRotation() const { return UnitRotation(parent_->rotation() * localRotation_); }

// Multiplies axis by axis and ignores rotations, so it is inexact below a turned parent with
// uneven scale.
Vec3 Transform::lossyScale() const { return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_; }

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quat& r) { SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r); }

void Transform::SetPoseBelowParent(Vec3 p, const Quat& r) {
  SetPosition(p);
  SetRotation(r);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 dir = worldTarget - position();
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::Translate(Vec3 delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDeg, Space relativeTo) {
  Quat q = Quat::Euler(eulerDeg);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
  Quat q = Quat::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the object itself, so this refuses self-parenting too. A loop would leave the
  // parent walks without an end.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("transform: cannot make '", owner_->name(), "' a child of its own descendant '",
               newParent->owner_->name(), "'");
    return;
  }
  // Read before the link changes, as these walk the old parents.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * worldRot).Normalized() : worldRot;
    localScale_ = parent_ ? Scale(worldScale, SafeInverse(parent_->lossyScale())) : worldScale;
  }
  Touch();
  // Comes last because handlers run from here may look at or change the hierarchy.
  owner_->world().ParentChanged(*owner_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Takes the first child of each name and never backtracks to a namesake. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  // Clamped after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace engine
