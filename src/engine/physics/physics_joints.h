#pragma once
// Private to the physics folder: what the physics world keeps for each joint
// (physics_joints.cpp builds it).
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <memory>

#include "engine/physics/joint.h"
#include "engine/physics/physics_convert.h"

namespace engine::physics_detail {

struct BodySlot;

struct JointSlot {
  Joint* joint = nullptr;
  bool live = false;
  bool dirty = true;
  bool framesValid = false;
  btTransform frameOwn = btTransform::getIdentity();  // rest pose: joint frame in each body's space
  btTransform frameConnected = btTransform::getIdentity();
  BodySlot* own = nullptr;
  BodySlot* connected = nullptr;  // null: the world
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  bool inWorld = false;
  bool warned = false;  // told the log once why it cannot hold
};

}  // namespace engine::physics_detail
