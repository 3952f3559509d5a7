#pragma once
// The publisher's persistent objects that every scene carries, so that a run started in any
// scene has them: the host message receiver, the advert timer and the language manager, each on
// a root object of its own. The first of each is kept across loads; later copies remove themselves.
namespace engine {
class World;
}

namespace content {

void AddPublisherObjects(engine::World& world);

}  // namespace content
