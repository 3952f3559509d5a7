/*
 * Puts a forwarding VFS in front of SQLite's default one. Install remembers the default in gBase,
 * fills gProbe and registers it; from then on Open gives each file a method table that leads to
 * the functions here. These pass the call on to the base file stored behind the ProbeFile header,
 * and Sync also counts it and compares the number with gKillAt. The two counters are atomic
 * because connections on several threads may sync at once.
 */
#include "engine/core/sync_probe.h"

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

namespace engine::sync_probe {
namespace {

std::atomic<uint64_t> gSyncs{0};
std::atomic<uint64_t> gKillAt{0};
sqlite3_vfs* gBase = nullptr;
// SQLite keeps the pointer it is given at registration, so this object has to live as long as the
// process.
sqlite3_vfs gProbe;

// Each opened file: our io table in front, the base layer's file right behind it.
struct ProbeFile {
  sqlite3_file base;  // our methods
  // SQLite allocates szOsFile bytes as one block, and Install makes that large enough for both
  // parts. With 8-byte pointers the base file starts at byte 8.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// The cast works because base is ProbeFile's first member and so shares its address.
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ProbeFile*>(f)->real(); }

int Close(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); }
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
int Sync(sqlite3_file* f, int flags) {
  // fetch_add returns the old count, so adding 1 gives this sync its own number, starting at 1. A
  // gKillAt of 0 therefore matches none.
  const uint64_t n = gSyncs.fetch_add(1) + 1;
  // Raised before forwarding: with gKillAt at 3, syncs 1 and 2 were passed to the base layer and
  // the third is not.
  if (n == gKillAt.load()) std::raise(SIGKILL);
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) { return Real(f)->pMethods->xShmMap(Real(f), i, sz, e, p); }
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }

// Version 2 of the io table: shared memory for the write-ahead journal, no memory mapping.
const sqlite3_io_methods kMethods = {
    2,         Close,       Read,       Write,     Truncate, Sync,       FileSize,
    Lock,      Unlock,      CheckReservedLock,     FileControl,          SectorSize,
    DeviceCharacteristics,  ShmMap,     ShmLock,   ShmBarrier,           ShmUnmap,
    nullptr,   nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* probe = reinterpret_cast<ProbeFile*>(f);
  // SQLite calls xClose after a failed open only if pMethods is set, so it starts as null.
  probe->base.pMethods = nullptr;
  // Zeroed so that the test after xOpen reads null, not leftover bytes, if the base layer fails
  // before setting its methods.
  std::memset(probe->real(), 0, static_cast<size_t>(gBase->szOsFile));
  int rc = gBase->xOpen(gBase, name, probe->real(), flags, outFlags);
  // This follows the base file's methods, not rc: a base that failed but set them still needs its
  // xClose called.
  if (probe->real()->pMethods) probe->base.pMethods = &kMethods;
  return rc;
}

// The forwarders pass gBase in place of the pointer they receive, because the base layer's
// functions may read their own fields from it.
int Delete(sqlite3_vfs*, const char* n, int s) { return gBase->xDelete(gBase, n, s); }
int Access(sqlite3_vfs*, const char* n, int f, int* r) { return gBase->xAccess(gBase, n, f, r); }
int FullPathname(sqlite3_vfs*, const char* n, int sz, char* out) { return gBase->xFullPathname(gBase, n, sz, out); }
void* DlOpen(sqlite3_vfs*, const char* n) { return gBase->xDlOpen(gBase, n); }
void DlError(sqlite3_vfs*, int n, char* m) { gBase->xDlError(gBase, n, m); }
void (*DlSym(sqlite3_vfs*, void* h, const char* s))(void) { return gBase->xDlSym(gBase, h, s); }
void DlClose(sqlite3_vfs*, void* h) { gBase->xDlClose(gBase, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gBase->xRandomness(gBase, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gBase->xSleep(gBase, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return gBase->xCurrentTime(gBase, t); }
int GetLastError(sqlite3_vfs*, int n, char* m) { return gBase->xGetLastError ? gBase->xGetLastError(gBase, n, m) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gBase->xCurrentTimeInt64(gBase, t); }

}  // namespace

void Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Initializing registers the platform's layers, so that there is a default to find.
    sqlite3_initialize();
    // Must come before the registration below; afterwards the default would be the probe itself,
    // and each call would forward to itself without end.
    gBase = sqlite3_vfs_find(nullptr);
    gProbe = sqlite3_vfs{};
    gProbe.iVersion = 2;
    // Room for both parts: an 8-byte header and a base size of 120 would make 128 bytes per file.
    gProbe.szOsFile = static_cast<int>(sizeof(ProbeFile)) + gBase->szOsFile;
    gProbe.mxPathname = gBase->mxPathname;
    gProbe.zName = "sync-probe";
    gProbe.xOpen = Open;
    gProbe.xDelete = Delete;
    gProbe.xAccess = Access;
    gProbe.xFullPathname = FullPathname;
    gProbe.xDlOpen = DlOpen;
    gProbe.xDlError = DlError;
    gProbe.xDlSym = DlSym;
    gProbe.xDlClose = DlClose;
    gProbe.xRandomness = Randomness;
    gProbe.xSleep = Sleep;
    gProbe.xCurrentTime = CurrentTime;
    gProbe.xGetLastError = GetLastError;
    gProbe.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes it the default. Connections that are already open keep the layer they were
    // opened with.
    sqlite3_vfs_register(&gProbe, 1);
  });
}

uint64_t Syncs() { return gSyncs.load(); }

// Compared for equality with the count since the process started, so a number that Syncs() has
// already reached does not fire.
void KillAtSync(uint64_t n) { gKillAt.store(n); }

}  // namespace engine::sync_probe
