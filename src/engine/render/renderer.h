#pragma once
// Renderers: components that draw something with a material. Renderer is the common base that
// game code asks for (GetComponent<Renderer>()): enabled flag, shared material, own material copy.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class World;

class Renderer : public Component {
 public:
  Renderer() = default;
  // A copy shares the original's material; it makes its own copy on its first material() call.
  Renderer(const Renderer& o);

  // The material as assigned, shared with every renderer that uses it.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material: copied from the shared one on the first call (a fresh
  // "Standard" one if there was none), then the same copy every time.
  const std::shared_ptr<Material>& material();
  // Makes `m` this renderer's own material.
  void SetMaterial(std::shared_ptr<Material> m);
  bool hasOwnMaterial() const { return ownsMaterial_; }

  // Drawn in increasing order within the transparent pass (ties: farther first).
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }
  // Projectors cast their decals onto this renderer.
  bool receivesProjectors() const { return receivesProjectors_; }
  void SetReceivesProjectors(bool on) { receivesProjectors_ = on; }

  // Drawn this frame: enabled, on an active object.
  bool visible() const { return isActiveAndEnabled(); }

  // Listed in the world's RenderRegistry while enabled on an active object.
  void CallOnEnable() override;
  void CallOnDisable() override;
  void CallOnDestroy() override;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
  int sortingOrder_ = 0;
  bool receivesProjectors_ = true;
};

// Copy support for renderer types (they cannot use Behaviour<T>, which derives Component directly).
template <class T>
class RendererBase : public Renderer {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

// The mesh an object's MeshRenderer draws.
class MeshFilter : public Behaviour<MeshFilter> {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

// Draws the MeshFilter's mesh of its object (or its own mesh, when given one) with its material.
// Renderers with the same mesh, shader and main texture are drawn together in one instanced call.
class MeshRenderer : public RendererBase<MeshRenderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  // Own mesh, overriding the object's MeshFilter.
  void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
  // The mesh drawn: own mesh, else the MeshFilter's, else null.
  const Mesh* mesh() const;
  const std::shared_ptr<Mesh>& ownMesh() const { return mesh_; }

  // World-space bounds of the drawn mesh (empty box at the position without one).
  Bounds worldBounds() const;

 private:
  std::shared_ptr<Mesh> mesh_;
};

// An object with a MeshFilter of the shared primitive and a MeshRenderer with a new "Standard"
// material of `color`.
GameObject& CreatePrimitive(World& world, PrimitiveType type, std::string name, Color color = Color::White(),
                            Transform* parent = nullptr);

}  // namespace engine
