#pragma once
// A projector casts its material's main texture along its forward axis onto the renderers in its
// volume (decals on the ground: point it down). The texture's offset and scale apply as usual.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Projector : public Behaviour<Projector> {
 public:
  // The projector's material (shared: assigning a copy is how one animates it alone).
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float orthographicSize() const { return orthographicSize_; }  // half height of the volume
  void SetOrthographicSize(float s) { orthographicSize_ = s; }
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float deg) { fieldOfView_ = deg; }
  float aspectRatio() const { return aspectRatio_; }
  void SetAspectRatio(float a) { aspectRatio_ = a; }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }

  // World to projector clip space; texture coordinates are its xy mapped to 0..1.
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const;
  // World-space box around the projection volume (receivers outside it are skipped).
  Bounds worldBounds() const;
  // The volume as a turned box (exact when orthographic; around the frustum otherwise): a
  // receiver inside worldBounds() but outside this one is not reached either.
  OrientedBox worldBox() const;

  // Listed in the world's RenderRegistry while enabled on an active object.
  void OnEnable();
  void OnDisable();
  void OnDestroy();

 private:
  std::shared_ptr<Material> material_;
  bool orthographic_ = true;
  float orthographicSize_ = 1.0f;
  float fieldOfView_ = 30.0f;
  float aspectRatio_ = 1.0f;
  float near_ = 0.1f;
  float far_ = 10.0f;
};

}  // namespace engine
