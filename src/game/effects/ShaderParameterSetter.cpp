/*
 * Start picks the shader once, and Update then writes the centre into that same material.
 */
#include "game/effects/ShaderParameterSetter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace game {

void ShaderParameterSetter::Start() {
  _rend = GetComponent<engine::Renderer>();
  engine::Renderer* rend = _rend.get();
  if (!rend) {
    engine::Log::Error("ShaderParameterSetter '", gameObject().name(), "': no renderer to feed");
    return;
  }
  _material = rend->material();
  _material->SetShader(ShaderName);
}

void ShaderParameterSetter::Update() {
  if (!_rend || !_material) return;
  engine::Vec3 c = transform().position() + ParameterOffset;
  // Position (1, 0, 2) with offset (0, 0.5, 0) is sent as (1, 0.5, 2, 0).
  _material->SetVector(ParameterName, {c.x, c.y, c.z, 0});
}

}  // namespace game
