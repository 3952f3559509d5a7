/*
 * Sorts a world's renderers into mesh, line and text lists by their concrete type, and defines the
 * order between two components.
 */
#include "engine/render/render_registry.h"

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"

namespace engine {

bool ComesFirstInWalk(const Component& a, const Component& b) {
  // The older object comes first. For the same component twice the result is false, so the order
  // stays strict.
  uint64_t sa = a.gameObject().creationSerial(), sb = b.gameObject().creationSerial();
  if (sa != sb) return sa < sb;
  // One object: its component order (rarely asked, an object seldom has two of a kind).
  for (const auto& c : a.gameObject().components()) {
    if (c.get() == &b) return false;
    if (c.get() == &a) return true;
  }
  return false;
}

// Creates the registry on first use.
RenderRegistry& RenderRegistry::Of(World& world) {
  if (auto* r = world.GetSystem<RenderRegistry>()) return *r;
  return world.AddSystem<RenderRegistry>();
}

void RenderRegistry::Add(Renderer& r) {
  if (auto* m = ComponentCast<MeshRenderer>(&r)) meshes.Add(*m);
  else if (auto* l = ComponentCast<LineRenderer>(&r)) lines.Add(*l);
  else if (auto* t = ComponentCast<TextMesh>(&r)) texts.Add(*t);
}

// Must test the same types as Add, or a renderer would stay listed.
void RenderRegistry::Remove(Renderer& r) {
  if (auto* m = ComponentCast<MeshRenderer>(&r)) meshes.Remove(*m);
  else if (auto* l = ComponentCast<LineRenderer>(&r)) lines.Remove(*l);
  else if (auto* t = ComponentCast<TextMesh>(&r)) texts.Remove(*t);
}

}  // namespace engine
