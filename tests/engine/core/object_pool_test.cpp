// Scene objects and components take their memory from the object pool: every type gets memory
// aligned as it asks, objects of different sizes never share memory, and memory given back is
// used again for the next object of that size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/object_pool.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

// Components of three sizes, each filling its payload with a value that identifies it.
template <int Bytes>
struct Payload : Behaviour<Payload<Bytes>> {
  unsigned char bytes[Bytes];
  void Fill(unsigned char v) {
    for (auto& b : bytes) b = v;
  }
  bool Holds(unsigned char v) const {
    for (auto b : bytes)
      if (b != v) return false;
    return true;
  }
};

// Asks for more alignment than the pool gives.
struct alignas(64) Wide : Behaviour<Wide> {
  float lanes[16] = {};
};

bool AlignedTo(const void* p, std::uintptr_t align) { return reinterpret_cast<std::uintptr_t>(p) % align == 0; }

TEST(ObjectPool, EveryTypeGetsTheAlignmentItAsksFor) {
  World world;
  for (int i = 0; i < 50; ++i) {
    GameObject& o = world.CreateObject("o");
    EXPECT_TRUE(AlignedTo(&o, alignof(GameObject)));
    EXPECT_TRUE(AlignedTo(&o.AddComponent<Payload<3>>(), 16));
    EXPECT_TRUE(AlignedTo(&o.AddComponent<Wide>(), 64));
  }
}

TEST(ObjectPool, ObjectsOfMixedSizesKeepTheirValuesThroughCopiesAndRemovals) {
  World world;
  GameObject& tpl = world.CreateTemplate("mixed");
  tpl.AddComponent<Payload<8>>().Fill(8);
  tpl.AddComponent<Payload<40>>().Fill(40);
  tpl.AddComponent<Payload<200>>().Fill(200);
  std::vector<GameObject*> live;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 30; ++i) live.push_back(&world.Instantiate(tpl));
    // Every other copy goes: the next round's copies reuse their memory among survivors.
    std::vector<GameObject*> kept;
    for (size_t i = 0; i < live.size(); ++i)
      if (i % 2 == 0)
        world.Destroy(*live[i]);
      else
        kept.push_back(live[i]);
    world.Step(1.0f / 60);
    live.swap(kept);
    for (GameObject* o : live) {
      ASSERT_TRUE(o->GetComponent<Payload<8>>()->Holds(8));
      ASSERT_TRUE(o->GetComponent<Payload<40>>()->Holds(40));
      ASSERT_TRUE(o->GetComponent<Payload<200>>()->Holds(200));
    }
  }
}

TEST(ObjectPool, MemoryGivenBackServesTheNextObjectOfThatSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build takes objects from the plain heap, to catch every use after release";
#endif
  void* a = ObjectPool::Allocate(96);
  void* b = ObjectPool::Allocate(96);
  EXPECT_NE(a, b);
  ObjectPool::Free(a, 96);
  EXPECT_EQ(ObjectPool::Allocate(90), a);  // same size class
  void* other = ObjectPool::Allocate(200);
  EXPECT_NE(other, b);
  ObjectPool::Free(other, 200);
  ObjectPool::Free(a, 90);
  ObjectPool::Free(b, 96);
  // Larger than the pool serves: the plain heap, given back there.
  void* big = ObjectPool::Allocate(ObjectPool::kLargest + 1);
  ASSERT_NE(big, nullptr);
  ObjectPool::Free(big, ObjectPool::kLargest + 1);
}

}  // namespace
