/*
 * Reports renderers, lights and projectors to their world's RenderRegistry as they are enabled and
 * disabled, and works out what drawing asks of them: material, mesh, points, matrices and bounds.
 * Renderers go through the registry's own Add and Remove, while lights and projectors go straight
 * to their lists. A material starts out shared and becomes the renderer's own through material()
 * or SetMaterial(). World-space results are computed from the transform at each call, so nothing
 * has to be refreshed when an object moves.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/render_registry.h"

namespace engine {

// --- Renderer ---

// The copy shares the material; its own copy is made on demand, like any other renderer's.
Renderer::Renderer(const Renderer& o)
    : Component(o), material_(o.material_), sortingOrder_(o.sortingOrder_), receivesProjectors_(o.receivesProjectors_) {}

// Clearing the flag makes the next material() call clone again, so edits made through that copy do
// not reach the other users of `m`. Null is accepted.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownsMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return material_;
}

// Takes `m` itself without cloning, so later edits through the caller's pointer show on this
// renderer.
void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  material_ = m ? std::move(m) : std::make_shared<Material>();
  ownsMaterial_ = true;
}

void Renderer::CallOnEnable() { RenderRegistry::Of(world()).Add(*this); }
// Find instead of Of: leaving the lists must not create a registry in a world that has none.
void Renderer::CallOnDisable() { if (auto* r = RenderRegistry::Find(world())) r->Remove(*this); }
void Renderer::CallOnDestroy() { if (auto* r = RenderRegistry::Find(world())) r->Remove(*this); }

// --- MeshRenderer ---

const Mesh* MeshRenderer::mesh() const {
  // The own mesh wins even when the object has a MeshFilter, which is searched for at each call
  // and not cached.
  if (mesh_) return mesh_.get();
  if (auto* filter = GetComponent<MeshFilter>(); filter && filter->mesh()) return filter->mesh().get();
  return nullptr;
}

Bounds MeshRenderer::worldBounds() const {
  const Mesh* m = mesh();
  if (!m) {
    Vec3 p = transform().position();
    return {p, p};
  }
  return m->bounds().Transformed(transform().localToWorldMatrix());
}

GameObject& CreatePrimitive(World& world, PrimitiveType type, std::string name, Color color, Transform* parent) {
  GameObject& obj = world.CreateObject(std::move(name), parent);
  obj.AddComponent<MeshFilter>(Mesh::Shared(type));
  obj.AddComponent<MeshRenderer>(Material::Create("Standard", color));
  return obj;
}

// --- ParticleSystemRenderer ---

ParticleSystemRenderer::ParticleSystemRenderer() { SetSharedMaterial(DefaultMaterial()); }

// Built on the first call and then shared by all particle renderers that keep it; one that needs
// changes should go through material(), which clones it.
const std::shared_ptr<Material>& ParticleSystemRenderer::DefaultMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create("Particles/Alpha Blended");
    mat->SetName("Default-Particle");
    mat->SetMainTexture(Texture::SoftSpot(64));
    return mat;
  }();
  return m;
}

// --- Light ---

Light* Light::main(World& world) {
  // The first enabled light in walk order, whatever its brightness or kind; null when no light is
  // enabled.
  const RenderRegistry* drawn = RenderRegistry::Find(world);
  return drawn ? drawn->lights.front() : nullptr;
}

void Light::OnEnable() { RenderRegistry::Of(world()).lights.Add(*this); }
void Light::OnDisable() { if (auto* r = RenderRegistry::Find(world())) r->lights.Remove(*this); }
// Repeats the removal done on disable; Remove leaves the list alone when the component is no
// longer in it.
void Light::OnDestroy() { if (auto* r = RenderRegistry::Find(world())) r->lights.Remove(*this); }

// --- LineRenderer ---

LineRenderer::LineRenderer() {
  auto m = Material::Create("Particles/Alpha Blended");
  m->SetName("Default-Line");
  SetSharedMaterial(std::move(m));
  // A new line has two points, both at the origin, so indices 0 and 1 can be set without a
  // SetPositionCount call.
  positions_.assign(2, Vec3{});
}

// Keeps the points that still fit and fills new ones with zero: going from 2 to 4 keeps points 0
// and 1 and puts 2 and 3 at the origin.
void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Log::Warning("LineRenderer ", gameObject().name(), ": negative point count ", count, " ignored");
    return;
  }
  positions_.resize(static_cast<size_t>(count), Vec3{});
}

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("LineRenderer ", gameObject().name(), ": point ", index, " out of range (", positionCount(), " points)");
    return;
  }
  positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> points) { positions_.assign(points.begin(), points.end()); }

// An index out of range reads as zero, which gives the world origin in world space but the
// object's own position in local space.
Vec3 LineRenderer::WorldPosition(int index) const {
  Vec3 p = GetPosition(index);
  return useWorldSpace_ ? p : transform().TransformPoint(p);
}

// --- Projector ---

void Projector::OnEnable() { RenderRegistry::Of(world()).projectors.Add(*this); }
void Projector::OnDisable() { if (auto* r = RenderRegistry::Find(world())) r->projectors.Remove(*this); }
void Projector::OnDestroy() { if (auto* r = RenderRegistry::Find(world())) r->projectors.Remove(*this); }

Mat4 Projector::projectionMatrix() const {
  return orthographic_ ? Mat4::Orthographic(orthographicSize_, aspectRatio_, near_, far_)
                       : Mat4::Perspective(fieldOfView_, aspectRatio_, near_, far_);
}

// Applied right to left: world to the projector's axes first, then to clip space.
Mat4 Projector::viewProjectionMatrix() const {
  return projectionMatrix() * Mat4::View(transform().position(), transform().rotation());
}

// A box has one cross-section along its whole length, so a perspective volume is enclosed at its
// far-plane size. With a 60 degree field of view and a far distance of 10, the half height is
// tan(30°) * 10, about 5.77.
OrientedBox Projector::worldBox() const {
  const float h = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * kDeg2Rad * 0.5f) * far_;
  const Quat r = transform().rotation();
  OrientedBox box;
  box.center = transform().position() + r * Vec3{0, 0, (near_ + far_) * 0.5f};
  box.half[0] = r * Vec3{h * aspectRatio_, 0, 0};
  box.half[1] = r * Vec3{0, h, 0};
  box.half[2] = r * Vec3{0, 0, (far_ - near_) * 0.5f};
  return box;
}

// Takes the near and far cross-sections separately, so a perspective volume is bounded by its true
// corners and not by the wider worldBox().
Bounds Projector::worldBounds() const {
  // The eight corners of the volume in the projector's own axes.
  float nearH, farH;
  if (orthographic_) {
    nearH = farH = orthographicSize_;
  } else {
    float t = std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
    nearH = t * near_;
    farH = t * far_;
  }
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 1 for the x side, 2 for the y side, 4 for the far plane. So i
    // = 5 is right, bottom, far.
    float d = (i & 4) ? far_ : near_;
    float h = (i & 4) ? farH : nearH;
    Vec3 local{((i & 1) ? 1.0f : -1.0f) * h * aspectRatio_, ((i & 2) ? 1.0f : -1.0f) * h, d};
    Vec3 p = transform().position() + transform().rotation() * local;
    // The first corner sets both ends, so the result does not depend on the values Bounds starts
    // with.
    if (first) {
      out.min = out.max = p;
      first = false;
    } else {
      out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
      out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    }
  }
  return out;
}

}  // namespace engine
