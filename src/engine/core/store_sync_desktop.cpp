// The desktop's files are lasting once SQLite has synced them: nothing more to do.
#include "engine/core/store_sync.h"

namespace engine {

void SyncStore(const std::string&) {}

bool StoreSyncFailed() { return false; }

}  // namespace engine
