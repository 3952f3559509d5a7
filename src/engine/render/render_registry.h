#pragma once
// The components that draw, listed as they are enabled and disabled (the way the physics world
// lists its bodies and colliders), so that a frame visits what draws instead of every object
// with a cast per component. Each list is in walk order: the objects' creation order, then the
// order of the components on one object. Drawing breaks its ties by that order, so the batches
// come out exactly as a walk over every object would make them.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Projector;
class Renderer;
class TextMesh;

// Whether `a` comes before `b` in a walk over the world's objects and their components.
bool ComesFirstInWalk(const Component& a, const Component& b);

// Enabled components of one kind on active objects, in walk order. Adding and removing is a
// binary search and a move of the later entries; the storage is kept, so enabling and disabling
// in steady state (pooled objects) does not allocate.
template <class T>
class WalkOrderList {
 public:
  void Add(T& c) {
    auto at = Position(c);
    if (at == items_.end() || *at != &c) items_.insert(at, &c);
  }
  void Remove(T& c) {
    auto at = Position(c);
    if (at == items_.end() || *at != &c) at = std::find(items_.begin(), items_.end(), &c);
    if (at != items_.end()) items_.erase(at);
  }
  std::span<T* const> items() const { return items_; }
  bool empty() const { return items_.empty(); }
  T* front() const { return items_.empty() ? nullptr : items_.front(); }

 private:
  typename std::vector<T*>::iterator Position(T& c) {
    return std::lower_bound(items_.begin(), items_.end(), &c,
                            [](const T* x, const T* y) { return ComesFirstInWalk(*x, *y); });
  }
  std::vector<T*> items_;
};

// One per World, made by the first drawing component that is enabled in it.
class RenderRegistry final : public System {
 public:
  static RenderRegistry& Of(World& world);
  // Null while nothing that draws was ever enabled in the world.
  static RenderRegistry* Find(const World& world) { return world.GetSystem<RenderRegistry>(); }

  // A renderer goes to the list of its kind (particle renderers go nowhere: their particle
  // system is what is listed).
  void Add(Renderer& r);
  void Remove(Renderer& r);

  WalkOrderList<Camera> cameras;
  WalkOrderList<Light> lights;
  WalkOrderList<MeshRenderer> meshes;
  WalkOrderList<ParticleSystem> particles;
  WalkOrderList<LineRenderer> lines;
  WalkOrderList<TextMesh> texts;
  WalkOrderList<Projector> projectors;
};

}  // namespace engine
