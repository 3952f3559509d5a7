#pragma once
// Switches its object's own material to the materialisation shader and feeds it, every frame,
// the object's position (plus `ParameterOffset`) as the centre of the sweep.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

class ShaderParameterSetter : public engine::Behaviour<ShaderParameterSetter> {
 public:
  static constexpr const char* ShaderName = "QFX/SF_VFX/Materialization";
  static constexpr const char* ParameterName = "_Center";

  engine::Vec3 ParameterOffset{};

 private:
  engine::Ref<engine::Renderer> _rend;
  std::shared_ptr<engine::Material> _material;

 public:
  void Start();
  void Update();

  void VisitRefs(engine::RefVisitor& visit) override { visit(_rend); }
};

}  // namespace game
