#pragma once
// The start-up scene's content-package loader. When first enabled it asks the host for the list
// of downloaded package paths ("onAbPath"); with a non-empty list it waits for the engine's
// package cache, loads every package in order (version 1) while a progress bar fills, and then
// loads `sceneName`. A package that fails ends the loading with its error in the log, and no
// scene is loaded. The packages' entries are registered with the cache; pictures among them
// named "customizeImg1.png", "customizeImg2.png", ... become the receiver's default pictures
// of that number (for image requests the host answers without data). Where another screen leads
// out of the scene (the privacy screen of the start-up scene), `loadSceneWhenDone` is off and
// that screen waits while the loader is busy.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

namespace game {

class LoadFromFileExample : public engine::Behaviour<LoadFromFileExample> {
 public:
  std::vector<std::string> PathArr;
  engine::Ref<engine::Image> LodingImage;
  std::string sceneName;
  // Whether the loader itself loads `sceneName` once every package is in.
  bool loadSceneWhenDone = true;

  // The version every package is asked for.
  static constexpr int kPackageVersion = 1;
  // How long the bar takes to move to the next step.
  static constexpr float kProgressSeconds = 0.25f;
  // Default pictures a package may bring.
  static constexpr int kMaxPackagedPictures = 16;

  void OnEnable();
  // From the arrival of a non-empty path list until the last package is in or one has failed.
  bool busy() const { return busy_; }
  void VisitRefs(engine::RefVisitor& visit) override { visit(LodingImage); }

 private:
  void PathsArrived(const std::vector<std::string>& paths);
  engine::Routine LoadPackages();
  engine::Routine ShowProgress(int count, int total);
  void UsePackagedPictures();

  bool asked_ = false;
  bool busy_ = false;
};

}  // namespace game
