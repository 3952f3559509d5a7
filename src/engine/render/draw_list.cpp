/*
 * Builds the ordered batches that draw one camera's view of what the world's RenderRegistry lists.
 * Meshes are culled and split into opaque and transparent items, while particles, lines and text
 * become camera-dependent triangles in the transparent list. Opaque batches come first, then
 * decals on the meshes, then transparent items from back to front. Neighbouring items merge when
 * their draw state matches, so the sort order decides both correctness and the number of draw
 * calls. The builder's scratch vectors are refilled by each Build, which makes one builder unfit
 * for simultaneous builds.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/shadow_map.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"

namespace engine {

namespace {

// The six planes of the view volume (a x + b y + c z + d >= 0 inside).
struct Frustum {
  Vec4 planes[6];
  // Each plane is the matrix's last row plus or minus one of the first three rows, giving two
  // opposite planes per axis. Dividing by the normal's length turns the plane equation into a true
  // distance, which Sees compares with a radius.
  explicit Frustum(const Mat4& vp) {
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float sign = s ? -1.0f : 1.0f;
        Vec4& p = planes[i * 2 + s];
        p = {vp.at(3, 0) + sign * vp.at(i, 0), vp.at(3, 1) + sign * vp.at(i, 1), vp.at(3, 2) + sign * vp.at(i, 2),
             vp.at(3, 3) + sign * vp.at(i, 3)};
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
      }
  }
  // Tests the sphere around the box, not the box. A 2 x 2 x 2 box has radius 1.73, so one whose
  // centre lies 1.5 outside a plane is kept. This can let through boxes that are just out of view,
  // but does not drop a visible one.
  bool Sees(const Bounds& b) const {
    Vec3 c = b.center();
    float r = b.size().Length() * 0.5f;
    for (const Vec4& p : planes)
      if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    return true;
  }
};

// Packs the look into eight bits, which GatherMeshes places at the top of its sort key. The blend
// mode takes bits 1 and 2, so a mode value above 3 would run into the depthWrite bit. A new flag
// needs a ninth bit, which the key has no room for.
uint64_t LookBits(const ShaderLook& look, bool distort) {
  return (look.lit ? 1u : 0u) | (static_cast<uint64_t>(look.blend) << 1) | (look.depthWrite ? 8u : 0u) |
         (look.doubleSided ? 16u : 0u) | (distort ? 32u : 0u) | (look.materialize ? 64u : 0u) |
         (look.castsShadows ? 128u : 0u);
}

// Materials without a texture share the white one, so they can still batch with each other.
const std::shared_ptr<Texture>& TextureOf(const Material& m) {
  const auto& t = m.mainTexture();
  return t ? t : Texture::White();
}

Vec4 UvScaleOffset(const Material& m) {
  Vec2 s = m.mainTextureScale(), o = m.mainTextureOffset();
  return {s.x, s.y, o.x, o.y};
}

bool SameVector(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// The sweep centre belongs to the batch and not to the instance, so materializing items with
// different centres cannot share a batch. Other looks ignore it. For dynamic items both mesh
// pointers are null and compare equal.
bool SameBatch(const DrawBatch& b, DrawKind kind, const ShaderLook& look, bool distort, const Texture* tex, const Mesh* mesh,
               Vec4 sweepCenter) {
  return b.kind == kind && b.look == look && b.distort == distort && b.texture.get() == tex && b.mesh.get() == mesh &&
         (!look.materialize || SameVector(b.sweepCenter, sweepCenter));
}

// A renderer's own mesh wins over that of a MeshFilter on the same object. The result is null when
// neither has one, and callers skip such a renderer.
std::shared_ptr<const Mesh> MeshOf(const MeshRenderer& r) {
  if (r.ownMesh()) return r.ownMesh();
  if (auto* f = r.GetComponent<MeshFilter>(); f && f->mesh()) return f->mesh();
  return nullptr;
}

}  // namespace

void DrawList::Clear() {
  batches.clear();
  instances.clear();
  vertices.clear();
  indices.clear();
  decals.clear();
  instanceCount = 0;
  triangleCount = 0;
}

CameraView DrawListBuilder::MakeView(World& world, const Camera& camera) const {
  CameraView v;
  v.view = camera.worldToCameraMatrix();
  v.projection = camera.projectionMatrix();
  v.viewProjection = v.projection * v.view;
  const Transform& t = camera.transform();
  v.position = t.position();
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.background = camera.backgroundColor();
  v.clearColor = camera.clearsColor();
  if (Light* light = Light::main(world)) {
    // The light shines along its transform's forward axis. Intensity scales the direct colour
    // only; ambient is taken as it is.
    v.lightDirection = light->transform().forward();
    Color c = light->color();
    float k = light->intensity();
    v.lightColor = {c.r * k, c.g * k, c.b * k, 1};
    v.ambient = light->ambientColor();
    if (light->shadows()) {
      v.shadows = true;
      v.shadowStrength = light->shadowStrength();
      v.shadowViewProjection = ShadowViewProjection(*light);
    }
  } else {
    // No light in the scene: lit materials show their plain colours.
    v.lightColor = {0, 0, 0, 1};
    v.ambient = {1, 1, 1, 1};
  }
  v.time = world.time();
  return v;
}

// The order of steps matters: decals follow the opaque batches they lie on, and GatherDynamic must
// add its items before the transparent list is sorted. With no registry the list stays empty.
void DrawListBuilder::Build(World& world, const Camera& camera, DrawList& out) {
  out.Clear();
  opaque_.clear();
  transparent_.clear();
  scratchIndices_.clear();
  drawn_ = RenderRegistry::Find(world);
  if (!drawn_) return;  // nothing that draws was ever enabled
  CameraView view = MakeView(world, camera);
  GatherMeshes(view);
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    // std::sort is not stable, so the gathering order in seq settles equal keys and keeps the
    // result repeatable.
    return a.key != b.key ? a.key < b.key : a.seq < b.seq;
  });
  EmitBatches(opaque_, out);
  GatherDecals(out);
  GatherDynamic(world, view, out);
  // Back to front within each sorting order; equal keys stay together when depths tie.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.seq < b.seq;
  });
  EmitBatches(transparent_, out);
}

void DrawListBuilder::GatherMeshes(const CameraView& view) {
  Frustum frustum(view.viewProjection);
  for (MeshRenderer* r : drawn_->meshes.items()) {
    const auto& material = r->sharedMaterial();
    std::shared_ptr<const Mesh> mesh = MeshOf(*r);
    if (!mesh || mesh->indices().empty()) continue;
    Mat4 model = r->transform().localToWorldMatrix();
    // The bounds are taken to world space because the frustum planes come from the view-projection
    // matrix and are in world space too.
    Bounds world = mesh->bounds().Transformed(model);
    if (!frustum.Sees(world)) continue;
    const Material& m = material ? *material : *ParticleSystemRenderer::DefaultMaterial();
    const ShaderLook& look = m.shader()->look();
    bool distort = m.shader()->distortActive();
    Item item;
    item.kind = DrawKind::Mesh;
    item.look = look;
    item.distort = distort;
    item.texture = TextureOf(m);
    // Key layout: look in bits 56 to 63, texture serial in 32 to 55, mesh serial in 0 to 31.
    // Texture 5 and mesh 9 give 0x500000009 below the look bits. Serials that collide after
    // masking can only cost extra batches, since SameBatch compares the real pointers. The mesh is
    // moved into the item after this line, so the key must be computed first.
    item.key = (LookBits(look, distort) << 56) | ((item.texture->serial() & 0xFFFFFF) << 32) | (mesh->serial() & 0xFFFFFFFF);
    item.mesh = std::move(mesh);
    item.instance = {model, m.color(), UvScaleOffset(m)};
    if (look.materialize) item.sweepCenter = m.GetVector("_Center");
    item.order = r->sortingOrder();
    // Depth is the distance along the view direction to the centre of the bounds, not the
    // straight-line distance to the camera.
    item.depth = Dot(world.center() - view.position, view.forward);
    auto& list = look.blend == BlendMode::Opaque ? opaque_ : transparent_;
    // The sequence counts within the chosen list, so the list has to be picked before it is set.
    item.seq = static_cast<uint32_t>(list.size());
    list.push_back(std::move(item));
  }
}

// Compares each item with the last batch only, which keeps the sorted order. Opaque items with
// meshes A, A, B and otherwise equal state give two batches: first 0 with count 2, then first 2
// with count 1. A mesh batch counts instances, a dynamic batch counts indices.
void DrawListBuilder::EmitBatches(std::vector<Item>& items, DrawList& out) {
  for (Item& it : items) {
    const Mesh* mesh = it.kind == DrawKind::Mesh ? it.mesh.get() : nullptr;
    if (out.batches.empty() || !SameBatch(out.batches.back(), it.kind, it.look, it.distort, it.texture.get(), mesh, it.sweepCenter)) {
      DrawBatch b;
      b.kind = it.kind;
      b.look = it.look;
      b.distort = it.distort;
      b.mesh = it.kind == DrawKind::Mesh ? it.mesh : nullptr;
      b.texture = it.texture;
      b.sweepCenter = it.sweepCenter;
      b.first = static_cast<uint32_t>(it.kind == DrawKind::Mesh ? out.instances.size() : out.indices.size());
      out.batches.push_back(std::move(b));
    }
    DrawBatch& b = out.batches.back();
    if (it.kind == DrawKind::Mesh) {
      out.instances.push_back(it.instance);
      ++b.count;
      ++out.instanceCount;
      out.triangleCount += static_cast<int>(it.mesh->triangleCount());
    } else {
      // Indices were written in gathering order. Copying them in sorted order makes each batch one
      // continuous range; the vertices stay in place because the indices are already absolute
      // positions in out.vertices.
      auto src = scratchIndices_.begin() + it.firstIndex;
      out.indices.insert(out.indices.end(), src, src + it.indexCount);
      b.count += it.indexCount;
      out.triangleCount += static_cast<int>(it.indexCount / 3);
    }
  }
}

// Works in two passes: first collect each pair of projector and mesh renderer whose volumes
// overlap, then sort the pairs and write batches that draw the mesh again with the decal on it.
void DrawListBuilder::GatherDecals(DrawList& out) {
  decalHits_.clear();
  decalSources_.clear();
  for (Projector* p : drawn_->projectors.items()) {
    const auto& material = p->material();
    if (!material) continue;
    Bounds volume = p->worldBounds();
    OrientedBox box = p->worldBox();
    int source = -1;
    for (MeshRenderer* r : drawn_->meshes.items()) {
      // A projector does not mark a mesh on its own object.
      if (!r->receivesProjectors() || &r->gameObject() == &p->gameObject()) continue;
      std::shared_ptr<const Mesh> mesh = MeshOf(*r);
      if (!mesh || mesh->indices().empty()) continue;
      Mat4 model = r->transform().localToWorldMatrix();
      // The upright boxes first (cheap), then the turned ones: a slanted decal's upright box
      // takes in neighbours its volume never reaches, each a draw call of its own.
      if (!mesh->bounds().Transformed(model).Intersects(volume)) continue;
      if (!box.Overlaps(OrientedBox::Of(mesh->bounds(), model))) continue;
      // The shared decal data is stored on the first hit only, so a projector that reaches nothing
      // adds no source.
      if (source < 0) {
        source = static_cast<int>(decalSources_.size());
        const ShaderLook& look = material->shader()->look();
        decalSources_.push_back({{p->viewProjectionMatrix(), material->color(), UvScaleOffset(*material), p->transform().forward()},
                                 look,
                                 TextureOf(*material)});
      }
      const DecalSource& src = decalSources_[static_cast<size_t>(source)];
      // The raw pointer used for sorting is taken before the shared pointer moves into the hit,
      // which then keeps the mesh alive.
      const Mesh* raw = mesh.get();
      decalHits_.push_back({src.texture.get(), LookBits(src.look, false), raw, source, std::move(mesh), model});
    }
  }
  if (decalHits_.empty()) return;
  // Decals of one look and texture on one mesh next to each other, in projector order.
  std::sort(decalHits_.begin(), decalHits_.end(), [](const DecalHit& a, const DecalHit& b) {
    // Pointer order has no meaning of its own; it only brings equal textures and meshes together.
    // Projector order therefore holds within such a group.
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.look != b.look) return a.look < b.look;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.projector < b.projector;
  });
  int lastSource = -1;
  for (DecalHit& hit : decalHits_) {
    const DecalSource& src = decalSources_[static_cast<size_t>(hit.projector)];
    DrawBatch* b = out.batches.empty() ? nullptr : &out.batches.back();
    // A full batch still accepts further hits of the projector it added last, because they reuse
    // its slot. Three projectors with one look and texture, each hitting the same two instances of
    // a mesh, give slots 0, 0, 1, 1, 2, 2: decalCount 3 and count 6, if the limit allows three.
    bool fits = b && b->kind == DrawKind::Decal && b->mesh.get() == hit.mesh && b->texture.get() == hit.texture &&
                b->look == src.look && (hit.projector == lastSource || b->decalCount < kMaxDecalsPerBatch);
    if (!fits) {
      DrawBatch nb;
      nb.kind = DrawKind::Decal;
      nb.look = src.look;
      nb.mesh = hit.meshRef;
      nb.texture = src.texture;
      nb.first = static_cast<uint32_t>(out.instances.size());
      nb.decal = static_cast<int>(out.decals.size());
      out.batches.push_back(std::move(nb));
      b = &out.batches.back();
      // Slots count from the batch's own first decal, so a projector carried over into a new batch
      // must store its data again.
      lastSource = -1;
    }
    if (hit.projector != lastSource) {
      out.decals.push_back(src.info);
      ++b->decalCount;
      lastSource = hit.projector;
    }
    // Decal instances carry their slot in the field where mesh instances keep the texture scale
    // and offset.
    float slot = static_cast<float>(b->decalCount - 1);
    out.instances.push_back({hit.model, Color::White(), {slot, 0, 0, 0}});
    ++b->count;
    out.triangleCount += static_cast<int>(hit.mesh->triangleCount());
  }
}

// Call this straight after writing the indices: everything in scratchIndices_ from firstIndex to
// the end becomes this item's range. The returned reference is valid only until the next item is
// added.
DrawListBuilder::Item& DrawListBuilder::NewDynamicItem(const Material& material, const std::shared_ptr<Texture>& texture,
                                                       uint32_t firstIndex, int order, float depth) {
  Item item;
  item.kind = DrawKind::Dynamic;
  item.look = material.shader()->look();
  item.distort = material.shader()->distortActive();
  item.texture = texture;
  item.firstIndex = firstIndex;
  item.indexCount = static_cast<uint32_t>(scratchIndices_.size()) - firstIndex;
  item.order = order;
  item.depth = depth;
  item.seq = static_cast<uint32_t>(transparent_.size());
  transparent_.push_back(std::move(item));
  return transparent_.back();
}

void DrawListBuilder::GatherDynamic(World& world, const CameraView& view, DrawList& out) {
  (void)world;
  // At equal sorting order and depth, this sequence decides: particles are drawn first, then
  // lines, then text.
  for (ParticleSystem* ps : drawn_->particles.items()) AddParticles(*ps, view, out);
  for (LineRenderer* line : drawn_->lines.items()) AddLine(*line, view, out);
  for (TextMesh* text : drawn_->texts.items()) AddText(*text, view, out);
}

namespace {

// Corners go bottom left, bottom right, top right, top left, and the larger v belongs to the
// bottom. With 8 vertices already present the indices are 8, 9, 10 and 8, 10, 11.
void PushQuad(std::vector<DynamicVertex>& verts, std::vector<uint32_t>& idx, const Vec3 corners[4], Vec2 uvMin, Vec2 uvMax,
              Color color) {
  auto base = static_cast<uint32_t>(verts.size());
  verts.push_back({corners[0], {uvMin.x, uvMax.y}, color});
  verts.push_back({corners[1], {uvMax.x, uvMax.y}, color});
  verts.push_back({corners[2], {uvMax.x, uvMin.y}, color});
  verts.push_back({corners[3], {uvMin.x, uvMin.y}, color});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void DrawListBuilder::AddParticles(const ParticleSystem& ps, const CameraView& view, DrawList& out) {
  if (ps.particleCount() == 0) return;
  const auto* renderer = ps.GetComponent<ParticleSystemRenderer>();
  if (renderer && !renderer->visible()) return;
  const auto& shared = renderer ? renderer->sharedMaterial() : ParticleSystemRenderer::DefaultMaterial();
  const Material& m = shared ? *shared : *ParticleSystemRenderer::DefaultMaterial();
  Color tint = m.color();
  Vec4 st = UvScaleOffset(m);
  // The material's scale and offset are baked into the corners: scale (0.5, 0.5) with offset (0.5,
  // 0) gives u from 0.5 to 1 and v from 0 to 0.5.
  Vec2 uvMin{st.z, st.w}, uvMax{st.z + st.x, st.w + st.y};
  auto first = static_cast<uint32_t>(scratchIndices_.size());
  bool stretched = renderer && renderer->stretched();
  Quat emitterRot = ps.transform().rotation();
  for (const Particle& p : ps.particles()) {
    float h = p.size * 0.5f;
    Vec3 right = view.right, up = view.up;
    if (stretched) {
      Vec3 vel = ps.simulationSpace() == SimulationSpace::Local ? emitterRot * p.velocity : p.velocity;
      // Length along the motion as seen by the camera, width across it.
      Vec3 along = vel - view.forward * Dot(vel, view.forward);
      // A particle moving almost straight along the view has no usable direction on screen and
      // stays a plain square.
      if (along.SqrLength() > 1e-8f) {
        // The stretch uses the full speed, not just the part across the view. Speed 10 with
        // lengthScale 2 makes the quad 1 + 10 * 2 * 0.1 = 3 times as long as it is wide.
        up = along.Normalized() * (1.0f + vel.Length() * renderer->lengthScale() * 0.1f);
        right = Cross(view.forward, along).Normalized();
      }
    } else if (p.rotation != 0) {
      float a = p.rotation * kDeg2Rad, c = std::cos(a), s = std::sin(a);
      // Turns both axes in the view plane; at 90 degrees right becomes the view's up and up
      // becomes the view's left.
      right = view.right * c + view.up * s;
      up = view.up * c - view.right * s;
    }
    const Vec3 corners[4] = {p.position - right * h - up * h, p.position + right * h - up * h,
                             p.position + right * h + up * h, p.position - right * h + up * h};
    PushQuad(out.vertices, scratchIndices_, corners, uvMin, uvMax, p.color * tint);
  }
  // The whole system sorts as one item by its emitter's position; its particles are drawn in
  // stored order.
  float depth = Dot(ps.transform().position() - view.position, view.forward);
  NewDynamicItem(m, TextureOf(m), first, renderer ? renderer->sortingOrder() : 0, depth);
}

void DrawListBuilder::AddLine(const LineRenderer& line, const CameraView& view, DrawList& out) {
  int n = line.positionCount();
  if (n < 1) return;
  const auto& shared = line.sharedMaterial();
  const Material& m = shared ? *shared : *ParticleSystemRenderer::DefaultMaterial();
  Color tint = m.color();
  auto first = static_cast<uint32_t>(scratchIndices_.size());
  if (n == 1) {
    // A line of a single point (a trail whose older points have gone) shows as a dot of its
    // start width, turned to the camera, instead of vanishing.
    Vec3 p = line.WorldPosition(0);
    float h = line.startWidth() * 0.5f;
    const Vec3 corners[4] = {p - view.right * h - view.up * h, p + view.right * h - view.up * h,
                             p + view.right * h + view.up * h, p - view.right * h + view.up * h};
    PushQuad(out.vertices, scratchIndices_, corners, {0, 0}, {1, 1}, line.startColor() * tint);
    Item& dot = NewDynamicItem(m, TextureOf(m), first, line.sortingOrder(), Dot(p - view.position, view.forward));
    dot.look.doubleSided = true;
    return;
  }
  // A loop visits its first point again at the end: four points give five steps, the last with t =
  // 1. At least two points remain here, so dividing by count - 1 is defined.
  int count = line.loop() ? n + 1 : n;
  auto base = static_cast<uint32_t>(out.vertices.size());
  Vec3 centre{};
  for (int i = 0; i < count; ++i) {
    int k = i % n;
    Vec3 p = line.WorldPosition(k);
    centre += p;
    // The tangent runs from the previous point to the next. Where a neighbour is lacking the point
    // stands in for it, leaving a one-sided tangent; a loop's first step wraps back to the last
    // point.
    Vec3 prev = line.WorldPosition(i > 0 ? (i - 1) % n : (line.loop() ? n - 1 : 0));
    Vec3 next = line.WorldPosition(i + 1 < count ? (i + 1) % n : k);
    Vec3 tangent = (next - prev).Normalized();
    Vec3 toCamera = (view.position - p).Normalized();
    Vec3 side = Cross(tangent, toCamera).Normalized();
    // A line that points straight at the camera gives no sideways direction, so the view's right
    // axis keeps the ribbon from collapsing.
    if (side.SqrLength() < 1e-8f) side = view.right;
    float t = static_cast<float>(i) / static_cast<float>(count - 1);
    float w = Lerp(line.startWidth(), line.endWidth(), t) * 0.5f;
    Color c = Lerp(line.startColor(), line.endColor(), t) * tint;
    out.vertices.push_back({p - side * w, {t, 0}, c});
    out.vertices.push_back({p + side * w, {t, 1}, c});
  }
  for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(count); ++i) {
    // Each point owns two vertices, so segment i uses four from base + 2i. Three points of an open
    // line give 6 vertices and 12 indices.
    uint32_t a = base + i * 2;
    scratchIndices_.insert(scratchIndices_.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  centre = centre / static_cast<float>(count);
  Item& item = NewDynamicItem(m, TextureOf(m), first, line.sortingOrder(), Dot(centre - view.position, view.forward));
  item.look.doubleSided = true;  // the ribbon is turned to the camera: it has no back side to cull
}

void DrawListBuilder::AddText(const TextMesh& text, const CameraView& view, DrawList& out) {
  if (text.text().empty()) return;
  FontAtlas& atlas = FontAtlas::Get();
  TextStyle style;
  style.pixelSize = text.fontSize();
  style.wrap = false;
  // Centre, left or right of each line by the anchor's column; the block itself is placed below.
  int col = static_cast<int>(text.anchor()) % 3, row = static_cast<int>(text.anchor()) / 3;
  // The column alone serves as the alignment, which relies on the first three anchors being left,
  // centre and right of the top row. Anchor 5 splits into column 2 and row 1.
  style.alignment = static_cast<TextAnchor>(col);
  atlas.Layout(text.text(), style, {0, 0}, textLayout_);
  if (textLayout_.glyphs.empty()) return;
  // With characterSize 1 a pixel is 0.1 units, so 20 pixels of text stand 2 units tall at scale 1.
  float scale = text.characterSize() / 10.0f;  // world units per pixel
  Vec2 size = textLayout_.size;
  // Pixel height of the block's point that sits on the object's position (lines are already
  // aligned round x = 0).
  float ay = row == 0 ? 0 : row == 1 ? size.y * 0.5f : size.y;
  const Transform& t = text.transform();
  Vec3 origin = t.position();
  Vec3 right, up;
  if (text.faceCamera()) {
    right = view.right;
    up = view.up;
  } else {
    right = t.right();
    up = t.up();
  }
  Vec3 scaleV = t.lossyScale();
  right = right * (scale * scaleV.x);
  up = up * (scale * scaleV.y);
  const auto& shared = text.sharedMaterial();
  // The text's own material contributes only its colour; look and shader come from the common text
  // material below.
  Color tint = text.color() * (shared ? shared->color() : Color::White());
  auto first = static_cast<uint32_t>(scratchIndices_.size());
  for (const GlyphQuad& g : textLayout_.glyphs) {
    // Layout y grows downwards, hence the minus. For a middle row 40 pixels high ay is 20, so the
    // block's top lies 20 pixels above the object.
    auto at = [&](float px, float py) { return origin + right * px - up * (py - ay); };
    const Vec3 corners[4] = {at(g.min.x, g.max.y), at(g.max.x, g.max.y), at(g.max.x, g.min.y), at(g.min.x, g.min.y)};
    PushQuad(out.vertices, scratchIndices_, corners, g.uvMin, g.uvMax, tint);
  }
  // Created once, when the first text is drawn, and then shared by later text items.
  static const std::shared_ptr<Material> textMaterial = Material::Create("UI/Default");
  NewDynamicItem(*textMaterial, atlas.texture(), first, text.sortingOrder(), Dot(origin - view.position, view.forward));
}

}  // namespace engine
