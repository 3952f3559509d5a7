#pragma once
// Downloads over http and https that never hold up a frame. One worker thread drives every
// transfer at once (libcurl's multi interface); the results wait in a queue until the main
// thread collects them with Pump (the world does it once a frame, before Update), so every
// completion callback runs on the main thread between the engine's own steps.
//
// Only http and https are fetched, also after a redirect; redirects, the whole time, the body
// size are limited per request. A failure never throws: the callback gets a result with `ok`
// false and an `error` that says what went wrong (the caller decides what to log).
//
// Callbacks must not hold raw pointers to scene objects: a result can arrive after the object
// that asked for it is gone. Hold engine::Ref handles, or let the FetchTicket cancel the fetch.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct FetchLimits {
  long timeoutMs = 15000;        // the whole transfer, connection included
  long connectTimeoutMs = 5000;
  size_t maxBytes = 8u * 1024 * 1024;
  long maxRedirects = 3;
};

struct FetchResult {
  std::string url;
  bool ok = false;    // a 2xx answer with its whole body inside the limits (and the worker step agreed)
  long status = 0;    // the HTTP status of the last answer; 0 when none came
  std::string error;  // empty when ok
  std::vector<uint8_t> body;
};

struct FetchOptions {
  FetchLimits limits;
  // Runs on the download thread after a good answer, for work too slow for a frame (decoding a
  // picture). It may set `error` and `ok` = false to fail the result. It must touch nothing of
  // the scene.
  std::function<void(FetchResult&)> workerStep;
};

using FetchId = uint64_t;
using FetchDone = std::function<void(FetchResult&&)>;

class WebRequests;

// Cancels its fetch when it goes (unless the fetch has finished); safe after the world is gone.
class FetchTicket {
 public:
  FetchTicket() = default;
  FetchTicket(std::weak_ptr<void> core, FetchId id) : core_(std::move(core)), id_(id) {}
  FetchTicket(FetchTicket&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
  FetchTicket& operator=(FetchTicket&& o) noexcept;
  FetchTicket(const FetchTicket&) = delete;
  FetchTicket& operator=(const FetchTicket&) = delete;
  ~FetchTicket() { Cancel(); }

  FetchId id() const { return id_; }
  void Cancel();
  // Lets the fetch run on without this ticket.
  void Release() { id_ = 0; }

 private:
  std::weak_ptr<void> core_;
  FetchId id_ = 0;
};

class WebRequests : public System {
 public:
  // The world's downloader, added on first use.
  static WebRequests& Of(World& world);

  WebRequests();
  ~WebRequests() override;
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // Starts a fetch of `url`; `done` runs on the main thread in a later Pump, exactly once unless
  // the fetch is cancelled first. A refused address completes (with its error) in the next Pump.
  FetchId Fetch(std::string url, FetchDone done, FetchOptions options = {});
  // The same, with a ticket that cancels the fetch when it goes.
  FetchTicket FetchWithTicket(std::string url, FetchDone done, FetchOptions options = {});
  // The callback of a cancelled fetch never runs. Unknown or finished ids are ignored.
  void Cancel(FetchId id);
  // Main thread: runs the callbacks of the fetches finished so far; returns how many ran.
  int Pump();
  // Fetches started and not yet delivered or cancelled.
  size_t pending() const;
  // The longest any fetch of this downloader may take, whatever its own limits say (a slow
  // network policy, or a test that cannot wait); 0 lifts the cap.
  void SetTimeoutCap(long ms) { timeoutCapMs_ = ms; }

  void FrameInput(World&) override { Pump(); }

  // Whether an address may be fetched at all; `why` says why not.
  static bool IsFetchableUrl(std::string_view url, std::string& why);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
  long timeoutCapMs_ = 0;
  friend class FetchTicket;
};

}  // namespace engine
