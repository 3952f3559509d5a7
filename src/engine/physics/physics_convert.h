#pragma once
// Private to the physics folder: conversions between engine and Bullet values, and the hierarchy
// stamps that tell whether a transform or any of its parents moved.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// A pose Bullet can take: parts that are not numbers become the origin or no rotation.
inline btTransform SafePose(Vec3 p, Quat q) { return Pose(Finite(p) ? p : Vec3{}, Finite(q) ? q : Quat{}); }
inline Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// What a Bullet collision object stands for (its user index; the user pointer is the slot).
enum OwnerKind : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerCollider = 2 };
// What the pair filter asks of a body, kept in its Bullet object's second user index: the filter
// runs for every pair the broadphase finds and would otherwise read the slot and the component.
enum BodyFilterBits : int { kBodySolid = 1, kBodyDynamic = 2 };

// Changes whenever the transform or any of its parents changed (or the parent chain itself).
uint64_t HierarchyStamp(const Transform& t);
// Same, from `t` up to but not including `stop`.
uint64_t StampBelow(const Transform& t, const Transform* stop);
int Depth(const Transform& t);

}  // namespace engine::physics_detail
