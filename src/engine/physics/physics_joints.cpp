// Joints in the physics world: one Bullet six-axis constraint per joint, built once both of its
// bodies are in the world.
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {
namespace {

// btMatrix3x3 takes its values row by row, so each axis is spread over the rows to become a
// column; the result turns (1, 0, 0) into x.
btMatrix3x3 Basis(const btVector3& x, const btVector3& y, const btVector3& z) {
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

float Rad(float deg) { return deg * kDeg2Rad; }

}  // namespace

// ---------------------------------------------------------------- component events

void Impl::EnableJoint(Joint& jt) {
  // The slot is taken at the first enable and outlives a disable, so the constraint and its frames
  // are still there when the joint comes back.
  if (!jt.slot_) {
    jt.slot_ = jointPool.Acquire();
    jt.slot_->joint = &jt;
  }
  JointSlot& j = *jt.slot_;
  if (j.live) return;
  j.live = true;
  j.dirty = true;
  joints.push_back(&j);
  jointsDirty = true;
}

void Impl::DisableJoint(Joint& jt) {
  JointSlot* j = jt.slot_;
  if (!j || !j->live) return;
  if (j->inWorld) RemoveJoint(*j);
  j->live = false;
  std::erase(joints, j);
}

void Impl::ReleaseJoint(Joint& jt) {
  JointSlot* j = jt.slot_;
  if (!j) return;
  // Must come first: Release resets the slot, which destroys the constraint, so neither Bullet nor
  // the joints list may still point at it.
  DisableJoint(jt);
  jt.slot_ = nullptr;
  jointPool.Release(j);
}

void Impl::JointChanged(Joint& jt) {
  if (!jt.slot_) return;
  jt.slot_->dirty = true;
  jointsDirty = true;
}

// ---------------------------------------------------------------- joints

void Impl::RemoveJoint(JointSlot& j) {
  // Only takes the constraint out of the world; the slot keeps it and its frames for the next
  // build.
  world.removeConstraint(j.constraint.get());
  j.inWorld = false;
}

void Impl::RemoveJointsOf(BodySlot& b) {
  for (JointSlot* j : joints)
    if (j->inWorld && (j->own == &b || j->connected == &b)) {
      RemoveJoint(*j);
      jointsDirty = true;
    }
}

// Returns false while the joint can't be put in the world. Call it only with the joint out of the
// world, as nothing here removes the constraint before adding it.
bool Impl::BuildJoint(JointSlot& j) {
  Joint& jt = *j.joint;
  // A body kept out of the world, or out of Bullet's, for having no collider enters it now that
  // a joint holds it.
  for (Rigidbody* r : {jt.gameObject().GetComponent<Rigidbody>(), jt.connectedBody_.get()})
    if (r && r->slot_ && r->slot_->live && !r->slot_->inBullet) RebuildBody(*r->slot_);
  Rigidbody* ownBody = jt.gameObject().GetComponent<Rigidbody>();
  auto refuse = [&j](const char* why) {
    if (!j.warned) Log::Warning("joint on '", j.joint->gameObject().name(), "': ", why, "; it holds nothing");
    j.warned = true;
    return false;
  };
  if (!ownBody) return refuse("no rigid body on its object");
  BodySlot* own = ownBody->slot_ && ownBody->slot_->inWorld ? ownBody->slot_ : nullptr;
  if (!own) return false;
  BodySlot* connected = nullptr;
  // A set id whose body is gone must not fall through as null, because a null connected body pins
  // the joint to the world.
  if (jt.connectedBody_.id() != HandleId{}) {
    Rigidbody* other = jt.connectedBody_.get();
    if (!other || !other->slot_ || !other->slot_->inWorld) return false;  // gone, or out of the world
    connected = other->slot_;
    if (connected == own) return refuse("connected to its own body");
  }
  // The frames fix the relative pose the joint holds, so they are kept while the bodies stay the
  // same; a rebuild then renews only limits and springs.
  if (!j.framesValid || j.own != own || j.connected != connected || !j.constraint) {
    const Transform& t = jt.transform();
    btVector3 x = ToBt(t.rotation() * jt.axis_);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y(0, 1, 0);
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&jt)) y = ToBt(t.rotation() * cj->secondaryAxis());
    // Drops the part of y that lies along x: with x (1, 0, 0), a y of (1, 1, 0) becomes (0, 1, 0).
    y -= x * x.dot(y);
    // Nothing is left when y was parallel to x. An x of (0, 1, 0) then takes (1, 0, 0), which
    // can't be parallel to it.
    if (y.length2() < 1e-8f) {
      y = btFabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
      y -= x * x.dot(y);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    btTransform frame(Basis(x, y, z), ToBt(t.TransformPoint(jt.anchor_)));
    // From the transforms: they hold the latest poses, moves by game code included.
    auto bodyPose = [](const BodySlot& b) {
      const Transform& bt = b.rigidbody->transform();
      return SafePose(bt.position(), bt.rotation());
    };
    j.frameOwn = bodyPose(*own).inverse() * frame;
    // Without a connected body the frame stays in world space, since Bullet's fixed body sits at
    // the origin unrotated.
    j.frameConnected = connected ? bodyPose(*connected).inverse() * frame : frame;
    j.framesValid = true;
    j.own = own;
    j.connected = connected;
    btRigidBody& a = connected ? *connected->rb : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, *own->rb, j.frameConnected, j.frameOwn, RO_XYZ);
  }
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  // Equal limits lock an axis, so the two anchors stay together.
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  // A reused constraint may still have springs on from its earlier settings; 3 to 5 are the
  // angular axes.
  for (int i = 3; i < 6; ++i) c.enableSpring(i, false);
  if (auto* hinge = dynamic_cast<HingeJoint*>(&jt)) {
    JointLimits l = hinge->limits();
    // A lower limit above the upper one frees the axis; y and z stay locked at 0.
    btVector3 lo(1, 0, 0), hi(-1, 0, 0);  // free about x
    if (hinge->useLimits()) lo.setX(Rad(l.min)), hi.setX(Rad(l.max));
    c.setAngularLowerLimit(lo);
    c.setAngularUpperLimit(hi);
    if (hinge->useSpring()) {
      JointSpring s = hinge->spring();
      c.enableSpring(3, true);
      c.setStiffness(3, s.spring);
      c.setDamping(3, s.damper);
      c.setEquilibriumPoint(3, Rad(s.targetPosition));
    }
  } else if (auto* cfg = dynamic_cast<ConfigurableJoint*>(&jt)) {
    // Bullet's middle axis is limited to a quarter turn either way.
    constexpr float kMaxY = 89.0f;
    JointLimits lx = cfg->angularXLimit(), ly = cfg->angularYLimit(), lz = cfg->angularZLimit();
    // -120 to 45 becomes -89 to 45. A reversed range means free and is left alone.
    if (ly.min <= ly.max) ly = {std::max(ly.min, -kMaxY), std::min(ly.max, kMaxY)};
    c.setAngularLowerLimit(btVector3(Rad(lx.min), Rad(ly.min), Rad(lz.min)));
    c.setAngularUpperLimit(btVector3(Rad(lx.max), Rad(ly.max), Rad(lz.max)));
    JointSpring s = cfg->angularSpring();
    if (s.spring > 0 || s.damper > 0)
      for (int i = 3; i < 6; ++i) {
        c.enableSpring(i, true);
        c.setStiffness(i, s.spring);
        c.setDamping(i, s.damper);
        c.setEquilibriumPoint(i, 0);
      }
  }
  // Bullet's flag turns collision between the linked bodies off, hence the negation.
  world.addConstraint(&c, !jt.enableCollision_);
  j.inWorld = true;
  j.dirty = false;
  j.warned = false;
  // A sleeping body would not respond to the new constraint.
  own->rb->activate(true);
  if (connected) connected->rb->activate(true);
  return true;
}

}  // namespace engine::physics_detail
