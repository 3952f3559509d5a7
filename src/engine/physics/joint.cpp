#include "engine/physics/joint.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// The connected body is a weak reference: in a template copy the fix-up pass points it at the
// copy's own body (VisitRefs names it).
Joint::Joint(const Joint& o)
    : Component(o), connectedBody_(o.connectedBody_), anchor_(o.anchor_), axis_(o.axis_),
      enableCollision_(o.enableCollision_) {}

Joint::~Joint() {
  if (physics_ && slot_) physics_->impl_->ReleaseJoint(*this);
}

void Joint::SettingsChanged() {
  if (physics_) physics_->impl_->JointChanged(*this);
}

void Joint::FramesChanged() {
  if (slot_) slot_->framesValid = false;
  SettingsChanged();
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = Ref<Rigidbody>(body);
  FramesChanged();
}

void Joint::SetAnchor(Vec3 a) {
  anchor_ = a;
  FramesChanged();
}

void Joint::SetAxis(Vec3 a) {
  axis_ = a;
  FramesChanged();
}

void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  SettingsChanged();
}

void Joint::CallOnEnable() {
  physics_ = &PhysicsWorld::Of(world());
  physics_->impl_->EnableJoint(*this);
}

void Joint::CallOnDisable() {
  if (physics_) physics_->impl_->DisableJoint(*this);
}

void Joint::CallOnDestroy() {
  if (physics_ && slot_) physics_->impl_->ReleaseJoint(*this);
}

}  // namespace engine
