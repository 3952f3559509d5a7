#pragma once
// Turns touches on the arena floor (colliders tagged "groud") into placed weapons. Sits on the
// manager object beside `gameManage` and `ObjectsPooler`. The scene binds the three touch
// handlers to its touch input: OnMouseButtonDown when a touch begins, OnMouseButton on every
// frame while it lasts, OnMouseButtonUp when it ends.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/game_object.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ObjectsPooler;

class control : public engine::Behaviour<control> {
 public:
  // Attack-object templates; the arena manager sets them to its own at start-up.
  std::vector<engine::Ref<engine::GameObject>> atkObj;
  // The selected attack object.
  int objNum = 0;
  // The held weapon: the last one placed that has not been sent "mouseUp".
  engine::Ref<engine::Transform> atkObjTemp;
  engine::Ref<engine::Camera> cameraObj;

 private:
  engine::Ref<ObjectsPooler> _pooler;

 public:
  void Start();
  void OnMouseButtonDown();
  void OnMouseButton();
  void OnMouseButtonUp();
  // The touch binding delivers the three handlers by name.
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(atkObj, atkObjTemp, cameraObj, _pooler); }

  ObjectsPooler* pooler() const { return _pooler.get(); }

 private:
  // The ray from the camera through the touch hits a collider tagged "groud"; `point` is the hit.
  bool GroundTest(engine::Vec3& point) const;
  bool SelectorOpen() const;
  void ReleaseHeld();
  // A knife comes from the standard pool; false when the pool has none to give.
  bool PlaceKnife(engine::GameObject& knife, engine::Vec3 point);
};

}  // namespace game
