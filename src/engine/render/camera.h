#pragma once
// The camera: what the player sees, and the way screen touches become rays into the world.
// Everything here is plain math on the transform and world.screen(), so it works headless.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class World;

// Components on a camera's object that implement this are called around that camera's drawing
// (also headless, where nothing is drawn), in component order.
class ICameraHooks {
 public:
  virtual ~ICameraHooks() = default;
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
};

class Camera : public Behaviour<Camera> {
 public:
  // The camera on the first active object tagged "MainCamera" (an enabled Camera), or null.
  static Camera* main(World& world);

  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  // Vertical field of view in degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // Half the visible height in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // Screens narrower than `aspect` (width over height; 0, the default, turns it off) see as
  // much across as a screen of that aspect would: the view opens up and down instead of losing
  // its sides. Portrait phones keep a landscape scene's width in view this way.
  float widthReferenceAspect() const { return widthReferenceAspect_; }
  void SetWidthReferenceAspect(float aspect) { widthReferenceAspect_ = aspect; }
  // The field of view and orthographic size actually drawn with, after the widening above.
  float effectiveFieldOfView() const;
  float effectiveOrthographicSize() const;
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  // Cameras draw in increasing depth order; later ones draw over earlier ones.
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  // Clear colour and depth before drawing (false: draw over what earlier cameras drew).
  bool clearsColor() const { return clearsColor_; }
  void SetClearsColor(bool on) { clearsColor_ = on; }

  // Width over height of world.screen().
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // Pixel coordinates with the origin at the top left of the screen, y growing downwards.
  // The ray starts on the near plane and its direction has unit length.
  Ray ScreenPointToRay(Vec2 pixel) const;
  // Viewport coordinates: 0..1 across the screen, (0, 0) top left.
  Ray ViewportPointToRay(Vec2 viewport) const;
  // x, y in pixels (top-left origin), z the distance in front of the camera along its forward
  // axis (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // Inverse of WorldToScreenPoint: z is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  Mat4 projectionMatrix() const;
  Mat4 worldToCameraMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Runs OnPreRender / OnPostRender of every ICameraHooks component on this object.
  void CallPreRenderHooks();
  void CallPostRenderHooks();

  // Listed in the world's RenderRegistry while enabled on an active object.
  void OnEnable();
  void OnDisable();
  void OnDestroy();

 private:
  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float widthReferenceAspect_ = 0.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  bool clearsColor_ = true;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
