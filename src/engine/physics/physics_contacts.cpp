// Contacts in the physics world: which pairs may touch, the touching pairs of each step compared
// with the last, and the first-contact and trigger-enter notifications.
#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {
namespace {

// A new solid pair counts as touching from this surface gap on (Bullet keeps near points too).
constexpr float kTouchDistance = 0.01f;

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// ---------------------------------------------------------------- contacts

ColliderSlot* Impl::ColliderOfHit(const btCollisionObject* obj, int childIndex) const {
  if (obj->getUserIndex() == kOwnerCollider) return static_cast<ColliderSlot*>(obj->getUserPointer());
  if (obj->getUserIndex() != kOwnerBody) return nullptr;
  auto* b = static_cast<BodySlot*>(obj->getUserPointer());
  if (b->colliders.empty()) return nullptr;
  if (!b->usesCompound) return b->colliders[0];
  if (childIndex < 0 || childIndex >= static_cast<int>(b->colliders.size())) return b->colliders[0];
  return b->colliders[static_cast<size_t>(childIndex)];
}

bool Impl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  struct Side {
    const BodySlot* body = nullptr;
    const ColliderSlot* collider = nullptr;
    bool trigger = false;
    bool dynamic = false;
    int layer() const {
      return (collider ? collider->collider->gameObject() : body->rigidbody->gameObject()).layer();
    }
  };
  auto side = [](const btCollisionObject* o, Side& s) {
    if (o->getUserIndex() == kOwnerBody) {
      s.body = static_cast<const BodySlot*>(o->getUserPointer());
      if (!(o->getUserIndex2() & kBodySolid)) return false;
      s.dynamic = o->getUserIndex2() & kBodyDynamic;
      return true;
    }
    if (o->getUserIndex() != kOwnerCollider) return false;
    s.collider = static_cast<const ColliderSlot*>(o->getUserPointer());
    s.body = s.collider->body;
    s.trigger = s.collider->collider->isTrigger();
    return true;
  };
  Side sa, sb;
  if (!side(a, sa) || !side(b, sb)) return false;
  if (sa.body && sa.body == sb.body) return false;
  // Most scenes ignore no layer pair; then the objects' layers are not even looked at.
  if (anyLayerIgnored) {
    int la = sa.layer(), lb = sb.layer();
    if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && (ignoreLayers[la] >> lb) & 1u) return false;
  }
  if (sa.trigger || sb.trigger) return sa.body || sb.body;
  return sa.dynamic || sb.dynamic;
}

namespace {

btVector3 VelocityAt(const ColliderSlot& c, const btVector3& point) {
  const BodySlot* b = c.body;
  if (!b || !b->inWorld) return btVector3(0, 0, 0);
  return b->preLinear + b->preAngular.cross(point - b->rb->getCenterOfMassPosition());
}

uint64_t PairKey(const ColliderSlot* a, const ColliderSlot* b) {
  uint32_t lo = std::min(a->serial, b->serial), hi = std::max(a->serial, b->serial);
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

// A swept body's predicted contact lies ahead of it, so its distance says nothing of touching;
// but when the solver had to push on it, the two met within the step (a fast ball that glances
// off a limb is turned aside by that push and may be clear of it again by the step's end).
bool Impl::MetOnPrediction(const btPersistentManifold& m, const btManifoldPoint& pt) const {
  return pt.getAppliedImpulse() > 0 && std::binary_search(predicted.begin(), predicted.end(), &m);
}

void Impl::CollectPairs() {
  records.clear();
  predicted.clear();
  for (int i = 0; i < world.PredictedCount(); ++i) predicted.push_back(world.Predicted(i));
  std::sort(predicted.begin(), predicted.end());
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    size_t first = records.size();
    for (int p = 0; p < np; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      ColliderSlot* c0 = ColliderOfHit(o0, pt.m_index0);
      ColliderSlot* c1 = ColliderOfHit(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->collider->isTrigger() || c1->collider->isTrigger();
      bool close = pt.getDistance() <= (trigger ? 0.0f : kTouchDistance) || (!trigger && MetOnPrediction(*m, pt));
      uint64_t key = PairKey(c0, c1);
      if (records.size() > first && records.back().key == key) {
        records.back().close |= close;
        continue;
      }
      bool zeroFirst = c0->serial < c1->serial;
      records.push_back({key, zeroFirst ? c0 : c1, zeroFirst ? c1 : c0, m, zeroFirst, close});
    }
  }
  std::sort(records.begin(), records.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });

  touchingNext.clear();
  reports.clear();
  points.clear();
  size_t prev = 0;
  for (size_t i = 0; i < records.size();) {
    size_t end = i;
    bool close = false;
    while (end < records.size() && records[end].key == records[i].key) close |= records[end++].close;
    uint64_t key = records[i].key;
    while (prev < touching.size() && touching[prev] < key) ++prev;
    bool was = prev < touching.size() && touching[prev] == key;
    if (was || close) touchingNext.push_back(key);
    if (!was && close) {
      ColliderSlot* a = records[i].a;
      ColliderSlot* b = records[i].b;
      bool trigger = a->collider->isTrigger() || b->collider->isTrigger();
      auto offset = static_cast<uint32_t>(points.size());
      btVector3 firstPoint(0, 0, 0);
      // a's points first, then b's: each side sees the point on the other's surface, and the
      // normal from the other towards itself (Bullet's normal points from body1 to body0).
      for (int side = 0; side < 2; ++side)
        for (size_t r = i; r < end; ++r) {
          const PairRecord& rec = records[r];
          const btPersistentManifold* m = rec.manifold;
          for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderSlot* c0 = ColliderOfHit(m->getBody0(), pt.m_index0);
            ColliderSlot* c1 = ColliderOfHit(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || PairKey(c0, c1) != key) continue;
            bool selfIsBody0 = rec.aIsBody0 == (side == 0);
            const btVector3& onOther = selfIsBody0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
            btVector3 normal = selfIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            if (points.size() == offset) firstPoint = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            points.push_back({ToVec(onOther), ToVec(normal), pt.getDistance()});
          }
        }
      auto count = (static_cast<uint32_t>(points.size()) - offset) / 2;
      Vec3 rel = ToVec(VelocityAt(*b, firstPoint) - VelocityAt(*a, firstPoint));
      reports.push_back({Ref<Collider>(a->collider), Ref<Collider>(b->collider), rel, offset, count, trigger});
      reports.push_back({Ref<Collider>(b->collider), Ref<Collider>(a->collider), -rel, offset + count, count, trigger});
    }
    i = end;
  }
  touching.swap(touchingNext);
}

namespace {

// Every enabled receiver on `obj`; the object may lose components or die meanwhile.
void DeliverTo(GameObject& obj, const Report& r, Collider& other, const Collision& collision) {
  Ref<GameObject> alive(obj);
  // A handler may remove either side at once; the rest of the receivers then hear nothing.
  for (size_t i = 0; alive.get() && r.self.get() && r.other.get() && i < obj.components().size(); ++i) {
    Component* comp = obj.components()[i].get();
    if (!(comp->hooks() & kHookContacts) || !comp->isActiveAndEnabled()) continue;
    auto* receiver = ComponentCast<ContactReceiver>(comp);
    if (!receiver) continue;
    if (r.trigger)
      receiver->OnTriggerEnter(other);
    else
      receiver->OnCollisionEnter(collision);
  }
}

}  // namespace

void Impl::Deliver() {
  if (reports.empty() || delivering) return;
  delivering = true;
  for (size_t i = 0; i < reports.size(); ++i) {
    const Report& r = reports[i];
    Collider* self = r.self.get();
    Collider* other = r.other.get();
    if (!self || !other) continue;
    Collision collision;
    collision.thisCollider = self;
    collision.collider = other;
    collision.gameObject = &other->gameObject();
    collision.transform = &other->transform();
    collision.rigidbody = other->attachedRigidbody();
    collision.relativeVelocity = r.relativeVelocity;
    collision.contacts = std::span<const ContactPoint>(points.data() + r.offset, r.count);
    Rigidbody* body = self->attachedRigidbody();
    GameObject* bodyObject = body && &body->gameObject() != &self->gameObject() ? &body->gameObject() : nullptr;
    Ref<GameObject> bodyRef(bodyObject);
    DeliverTo(self->gameObject(), r, *other, collision);
    if (bodyObject && bodyRef.get() && r.other.get()) DeliverTo(*bodyObject, r, *other, collision);
  }
  delivering = false;
}

}  // namespace engine::physics_detail
