#pragma once
// The download cache for content packages. A package is asked for by address and version; the
// first request fetches it, checks it and keeps the file in the cache folder under its name and
// version, and later requests (also in later runs) are served from there without fetching.
// Every loaded package registers its named entries, which anyone can look up by name (a later
// package's entry replaces an earlier one of the same name).
//
// Nothing here blocks a frame: the folder is made, and files are read and written, on a
// background thread; the cache becomes ready once its folder is there, and every answer is
// given on the main thread in a later frame, never inside the call that asked.
//
// Fetching is pluggable by address scheme. Built in: plain file paths and "file:" addresses; the
// world's cache (Of, Install) also fetches "http:" and "https:" through the world's downloader
// (WebRequests), with a package's own size cap and time-out. Another scheme gets a
// PackageFetcher through SetFetcher; a fetcher may call its PackageFetchDone from any thread, once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/packages/content_package.h"

namespace engine {

class FileWorker;
class MainThreadInbox;

struct PackageFetchResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty: bytes are the whole resource
};
using PackageFetchDone = std::function<void(PackageFetchResult)>;
// Fetches at most `maxBytes` from `address` (more is an error) and calls `done` once.
using PackageFetcher = std::function<void(const std::string& address, std::size_t maxBytes, PackageFetchDone done)>;

struct PackageResult {
  std::string address;
  int version = 0;
  std::string error;       // empty: the package is loaded and its entries registered
  bool fromCache = false;  // served without fetching
};
using PackageDone = std::function<void(const PackageResult&)>;

class PackageCache : public System {
 public:
  // The world's cache, added on first use: its folder is "packages" beside the stored settings'
  // file; a world whose settings live in memory gets a cache that keeps packages in memory only.
  static PackageCache& Of(World& world);
  // Adds the world's cache with its folder (empty: memory only); an existing one is kept.
  static PackageCache& Install(World& world, std::string folder);

  // How long one package download over the network may take: a whole package is far larger
  // than a picture.
  static constexpr long kWebTimeoutMs = 60000;

  explicit PackageCache(std::string folder);
  ~PackageCache() override;

  bool ready() const { return ready_; }
  const std::string& folder() const { return folder_; }

  // Requests before the cache is ready wait for it. `done` runs on the main thread, later.
  void Download(std::string address, int version, PackageDone done);
  void SetFetcher(std::string scheme, PackageFetcher fetcher);

  // A registered entry's bytes; nothing when no loaded package has an entry of that name.
  std::optional<std::span<const std::uint8_t>> FindEntry(std::string_view name) const;
  // Addresses of the loaded packages, in the order they were loaded.
  const std::vector<std::string>& loaded() const { return loadedOrder_; }
  // How many times a fetcher was asked (the cache's misses).
  int fetches() const { return fetches_; }

  // The cache file's name for a package: the address's file name (letters, digits, '.', '-',
  // '_'), a digest of the whole address, and the version.
  static std::string CacheFileName(std::string_view address, int version);

  void FrameInput(World&) override;

 private:
  struct Request {
    std::string address;
    int version = 0;
    PackageDone done;
  };
  void OpenFolder();
  void BecomeReady(bool onDisk);
  void Start(Request request);
  void ReadCached(Request request);
  void CachedRead(Request request, std::optional<std::vector<std::uint8_t>> bytes);
  void Fetch(Request request);
  void Fetched(Request request, PackageFetchResult result);
  bool Register(const Request& request, std::span<const std::uint8_t> bytes, std::string& error);
  void Store(const Request& request, std::vector<std::uint8_t> bytes);
  void Answer(Request request, std::string error, bool fromCache);
  std::string Key(const Request& r) const { return CacheFileName(r.address, r.version); }
  std::string PathOf(const Request& r) const { return folder_ + "/" + Key(r); }

  std::string folder_;
  bool ready_ = false;
  bool onDisk_ = false;
  std::vector<Request> waiting_;
  std::map<std::string, PackageFetcher, std::less<>> fetchers_;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> entries_;
  std::map<std::string, bool, std::less<>> loadedKeys_;
  std::vector<std::string> loadedOrder_;
  int fetches_ = 0;
  std::shared_ptr<MainThreadInbox> inbox_;
  std::unique_ptr<FileWorker> worker_;  // last member: its thread ends before the rest goes
};

}  // namespace engine
