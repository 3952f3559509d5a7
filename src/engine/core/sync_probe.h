#pragma once
// A SQLite file layer over the platform's own that counts disk syncs, and can end the process
// at a chosen one. Benchmarks count syncs per write with it; crash tests stop a child process
// at each sync in turn. Installed as the default file layer, so every store opened after
// Install uses it.
#include <cstdint>

namespace engine::sync_probe {

// Installs the layer (once per process); later calls only reset nothing.
void Install();
// Disk syncs (xSync calls) made through the layer since the process started.
uint64_t Syncs();
// The process kills itself (SIGKILL) when it reaches sync number `n` (1-based), before the
// sync reaches the disk. 0 turns it off.
void KillAtSync(uint64_t n);

}  // namespace engine::sync_probe
