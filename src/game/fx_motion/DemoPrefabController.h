#pragma once
// Shows one of a list of effect templates at a time: a fresh copy of the chosen one, the last
// copy removed. Starts with StartNum; the next and previous ones wrap round.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class DemoPrefabController : public engine::Behaviour<DemoPrefabController> {
 public:
  int StartNum = 0;
  std::vector<engine::Ref<engine::GameObject>> Prefabs;

 private:
  engine::Ref<engine::GameObject> _currentInstance;
  int _currentPrefabNum = 0;

 public:
  void Start();
  void SelectNextPrefab();
  void SelectePrevPrefab();
  void VisitRefs(engine::RefVisitor& visit) override { visit(Prefabs, _currentInstance); }

  int currentPrefabNum() const { return _currentPrefabNum; }
  engine::GameObject* currentInstance() const { return _currentInstance.get(); }

 private:
  void Show(int n);
};

}  // namespace game
