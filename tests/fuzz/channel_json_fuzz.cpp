// The channel record's JSON as the host sends it with "callChannel": any text is read whole or
// refused, and a refused one leaves the record as it was.
#include <cstdlib>

#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"
#include "game/publisher/ClientIdeMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  static engine::World worldKeeper;  // lives for the whole fuzzing process
  static engine::World* world = (static_cast<void>(quiet), &worldKeeper);
  static game::ClientIdeMessage* receiver = &world->CreateObject("ClientIdeMessage").AddComponent<game::ClientIdeMessage>();
  bool answered = false;
  game::ChannelObj got;
  receiver->ActionCh.assign(1, [&](const game::ChannelObj& c) {
    answered = true;
    got = c;
  });
  receiver->callChannel(fuzz::Text(data, size));
  if (answered) {
    if (!got.entranceArr || got.entranceArr != receiver->entranceArr) std::abort();
    if (got.AGE != receiver->AGE || got.initChannel != receiver->initChannel) std::abort();
  } else if (receiver->ActionCh.size() != 1) {
    std::abort();  // a refused record keeps the request waiting
  }
  return 0;
}
