#pragma once
// After a batch of the stored settings is written. On the desktop the file is on the disk once
// SQLite has synced it; the web build keeps its files in memory and copies the data folder to
// the browser's own storage from here (store_sync_web.cpp). A failure there comes back later
// through StoreSyncFailures.
#include <string>

namespace engine {

// Asks for the store's file at `path` to be made lasting.
void SyncStore(const std::string& path);

// Whether an earlier sync has failed (the browser's quota, a storage error): progress is then
// not being kept, as with a store that cannot be written. Never on the desktop.
bool StoreSyncFailed();

}  // namespace engine
