#pragma once
// On a camera: that camera draws the effect shaders without their distortion.
#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace game {

class Test : public engine::Behaviour<Test>, public engine::ICameraHooks {
 public:
  void OnPreRender() override;
  void OnPostRender() override;
};

}  // namespace game
