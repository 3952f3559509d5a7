// The web build's files live in memory; the page mounts the browser's IndexedDB at the data
// folder (Module.arenaStoreMounted), and every written batch copies the folder there. Syncs do
// not overlap: one asked for while another runs follows it. The browser tells of a full quota
// or another storage error only in the sync's callback, so the failure is kept for the game.
#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/core/store_sync.h"

namespace {

EM_JS(void, arena_sync_store, (), {
  if (!Module.arenaStoreMounted) return;
  if (Module.arenaStoreSyncing) {
    Module.arenaStoreSyncAgain = true;
    return;
  }
  Module.arenaStoreSyncing = true;
  var done = function(error) {
    if (error) {
      Module.arenaStoreFailed = true;
      err('settings: the browser did not keep the progress: ' + (error.message || error.name || error));
    } else if (Module.arenaStoreFailed) {
      Module.arenaStoreFailed = false;
      err('settings: the browser keeps the progress again');
    }
    if (Module.arenaStoreSyncAgain) {
      Module.arenaStoreSyncAgain = false;
      FS.syncfs(false, done);
      return;
    }
    Module.arenaStoreSyncing = false;
  };
  FS.syncfs(false, done);
});

EM_JS(int, arena_store_sync_failed, (), { return Module.arenaStoreFailed ? 1 : 0; });

}  // namespace

namespace engine {

void SyncStore(const std::string&) { arena_sync_store(); }

bool StoreSyncFailed() { return arena_store_sync_failed() != 0; }

}  // namespace engine
