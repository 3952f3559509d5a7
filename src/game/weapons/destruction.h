#pragma once
// Makes an object breakable. Intact, it shows its whole-looking parts; broken, those are hidden
// and its chunks are switched on and blown apart. It breaks when struck faster than `strength`,
// when `BulletsDamage` hits have worn its health down to nothing, or on a press when
// `BreakByClick` is set. A breakable thrown prop is a pooled `arrow` that also carries this: the
// launcher restores the children's transforms and rearms it at every shot.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/contact.h"

namespace game {

class destruction : public engine::Behaviour<destruction>, public engine::ContactReceiver {
 public:
  std::vector<engine::Ref<engine::GameObject>> Chunks;      // pieces, inactive while intact
  std::vector<engine::Ref<engine::GameObject>> HidingObjs;  // whole-looking parts, active while intact
  int Health = 100;             // worn down by BulletsDamage; rearm sets it to 100
  float ExplosionForce = 200;   // force that throws each chunk
  float ChunksRotation = 20;    // scale of each chunk's random spin
  float strength = 5;           // contact speed above which the object breaks
  bool BreakByClick = false;    // a press breaks it, once
  bool DestroyAftertime = true;  // cleared by rearm; read by nothing
  float time = 15;               // read by nothing
  engine::Ref<engine::GameObject> FX;  // break effect, switched on when it breaks
  bool AutoDestroy = true;       // read by nothing
  float AutoDestTime = 2;        // read by nothing

 private:
  // Local poses of the direct children at the first start-up, by child index; filled once.
  std::optional<std::vector<engine::Vec3>> _childObjectsPosition;
  std::optional<std::vector<engine::Quat>> _childObjectsRotation;
  // Broken and not yet rearmed: contacts and presses are ignored until the next rearm.
  bool _broken = false;

 public:
  void Start();
  // Whole again: parts shown, health full, the break sound at a new pitch.
  void rearm();
  void StoreTransformsOfChildObjects();
  void RestoreTransofrmsOfChildObjects();
  void Crushing();

  void OnCollisionEnter(const engine::Collision& collision) override;
  // The player pressed on the object.
  void OnMouseDown();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override;

  bool broken() const { return _broken; }
  size_t storedChildCount() const { return _childObjectsPosition ? _childObjectsPosition->size() : 0; }
};

}  // namespace game
