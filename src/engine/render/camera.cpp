/*
 * Converts between world space, viewport space (0..1, top left) and screen pixels, and builds the
 * matrices that drawing uses. Both directions share the effective field of view or orthographic
 * size and the aspect of world.screen(), so picking agrees with the projection as long as they
 * change together. The camera also enters and leaves the RenderRegistry as it is enabled and
 * disabled, and calls the hooks found on its own object.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine {

namespace {

// Camera-space point (x right, y up, z forward) of a viewport point (0..1, top left) at depth z.
Vec3 ViewportToCameraSpace(const Camera& cam, Vec2 viewport, float z) {
  // Maps 0..1 to -1..1 and flips y, since viewport y grows downwards and camera y upwards. With a
  // 60 degree field of view and aspect 4/3, viewport (1, 0.5) at z = 1 gives x = tan(30°) * 4/3,
  // about 0.77, and y = 0.
  float nx = viewport.x * 2.0f - 1.0f;
  float ny = 1.0f - viewport.y * 2.0f;
  if (cam.orthographic()) {
    float h = cam.effectiveOrthographicSize();
    return {nx * h * cam.aspect(), ny * h, z};
  }
  float t = std::tan(cam.effectiveFieldOfView() * kDeg2Rad * 0.5f);
  return {nx * t * cam.aspect() * z, ny * t * z, z};
}

}  // namespace

Camera* Camera::main(World& world) {
  // The buffer keeps its capacity between calls and is separate for each thread; it is cleared
  // first because the search result of the last call is still in it.
  static thread_local std::vector<GameObject*> tagged;
  tagged.clear();
  world.FindGameObjectsWithTag("MainCamera", tagged);
  for (GameObject* obj : tagged)
    if (auto* cam = obj->GetComponent<Camera>(); cam && cam->enabled()) return cam;
  return nullptr;
}

// The clamp to 1 keeps aspect() and the pixel divisions finite when the screen reports a zero
// size.
int Camera::pixelWidth() const { return std::max(1, world().screen().width); }
int Camera::pixelHeight() const { return std::max(1, world().screen().height); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Orthographic rays are parallel and differ only in origin. Perspective rays fan out: the point at
// depth 1 gives the direction, and scaling that same point by near_ puts the origin on the near
// plane.
Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  const Transform& t = transform();
  Quat rot = t.rotation();
  Vec3 pos = t.position();
  if (orthographic()) {
    Vec3 local = ViewportToCameraSpace(*this, viewport, near_);
    return {pos + rot * local, rot * Vec3::Forward()};
  }
  Vec3 local = ViewportToCameraSpace(*this, viewport, 1.0f);
  Vec3 dir = (rot * local).Normalized();
  return {pos + rot * (local * near_), dir};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
  return ViewportPointToRay({pixel.x / static_cast<float>(pixelWidth()), pixel.y / static_cast<float>(pixelHeight())});
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 local = t.rotation().Inverse() * (world - t.position());
  float nx, ny;
  if (orthographic()) {
    float size = effectiveOrthographicSize();
    nx = local.x / (size * aspect());
    ny = local.y / size;
  } else {
    float tn = std::tan(effectiveFieldOfView() * kDeg2Rad * 0.5f);
    // Keeps the division finite for a point in the camera's own plane. Points behind keep their
    // negative z, so their x and y come out mirrored; callers must check the returned z before
    // using them.
    float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    nx = local.x / (z * tn * aspect());
    ny = local.y / (z * tn);
  }
  return {(nx + 1.0f) * 0.5f, (1.0f - ny) * 0.5f, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

// In perspective x and y scale with screen.z, so z = 0 gives the camera's position for every
// pixel.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 viewport{screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())};
  Vec3 local = ViewportToCameraSpace(*this, viewport, screen.z);
  return transform().position() + transform().rotation() * local;
}

Mat4 Camera::projectionMatrix() const {
  return orthographic_ ? Mat4::Orthographic(effectiveOrthographicSize(), aspect(), near_, far_)
                       : Mat4::Perspective(effectiveFieldOfView(), aspect(), near_, far_);
}

Mat4 Camera::worldToCameraMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

namespace {

// By index: a hook that adds a component to the camera's object must not break the walk.
template <class F>
void ForEachHook(const GameObject& obj, F&& call) {
  for (size_t i = 0; i < obj.components().size(); ++i) {
    Component* c = obj.components()[i].get();
    if (auto* hooks = ComponentCast<ICameraHooks>(c); hooks && c->enabled()) call(*hooks);
  }
}

}  // namespace

void Camera::OnEnable() { RenderRegistry::Of(world()).cameras.Add(*this); }
// The registry may be absent here, so it is looked up and checked for null; OnEnable uses the call
// that returns a reference.
void Camera::OnDisable() { if (auto* r = RenderRegistry::Find(world())) r->cameras.Remove(*this); }
void Camera::OnDestroy() { if (auto* r = RenderRegistry::Find(world())) r->cameras.Remove(*this); }

void Camera::CallPreRenderHooks() {
  ForEachHook(gameObject(), [](ICameraHooks& h) { h.OnPreRender(); });
}

void Camera::CallPostRenderHooks() {
  ForEachHook(gameObject(), [](ICameraHooks& h) { h.OnPostRender(); });
}

}  // namespace engine
