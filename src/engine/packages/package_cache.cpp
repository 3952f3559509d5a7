/*
 * Turns package requests into named entries in memory. Download holds a request until the folder's
 * outcome is known; Start then answers from loadedKeys_, reads the cache file or calls the fetcher
 * for the address's scheme. Bytes from either source pass through Register, and freshly fetched
 * ones are also stored on disk. Worker jobs and fetchers work on captured copies and post their
 * results to the inbox, so the maps and flags need no lock as long as the cache is called from the
 * main thread.
 */
#include "engine/packages/package_cache.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/packages/file_worker.h"
#include "engine/platform/web_requests.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// "https" of "https://x"; empty for a plain path. A scheme is letters, digits, '+', '-', '.'
// before the first ':', at least two long.
std::string SchemeOf(std::string_view address) {
  const size_t colon = address.find(':');
  // A colon at index 1 is a drive letter: "C:/a" has no scheme and counts as a plain path.
  if (colon == std::string_view::npos || colon < 2) return {};
  std::string scheme(address.substr(0, colon));
  const bool ok = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                  std::all_of(scheme.begin(), scheme.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                  });
  if (!ok) return {};
  // Fetchers are keyed in lower case, so "FILE:a" and "file:a" find the same one.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// The file path of a "file:" address: "file:///a/b" and "file://localhost/a/b" are "/a/b",
// "file:a/b" is "a/b". Empty for another host.
std::string FilePathOf(std::string_view address) {
  std::string_view rest = address.substr(address.find(':') + 1);
  if (!rest.starts_with("//")) return std::string(rest);
  rest.remove_prefix(2);
  // Nine characters are "localhost" without its slash, which must stay as the start of the
  // absolute path.
  if (rest.starts_with("localhost/")) rest.remove_prefix(9);
  return rest.starts_with("/") ? std::string(rest) : std::string();
}

// At most `maxBytes` of a regular file; a longer or endless file is an error, not read to its end.
PackageFetchResult ReadFileBounded(const std::string& path, size_t maxBytes) {
  PackageFetchResult result;
  std::error_code ec;
  if (path.empty()) return {{}, "no file path"};
  if (!fs::is_regular_file(path, ec)) {
    result.error = fs::exists(path, ec) ? "'" + path + "' is no regular file" : "no file '" + path + "'";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, "cannot open '" + path + "'"};
  // The one extra byte tells a full file from an oversized one. With maxBytes 100, a 100-byte file
  // reads 100 bytes and passes, while a 250-byte file fills all 101 and is refused.
  result.bytes.resize(maxBytes + 1);
  in.read(reinterpret_cast<char*>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
  // A file shorter than the buffer sets the eof and fail bits, which is the normal case here, so
  // just bad() counts as an error.
  if (in.bad()) return {{}, "cannot read '" + path + "'"};
  result.bytes.resize(static_cast<size_t>(in.gcount()));
  if (result.bytes.size() > maxBytes) return {{}, "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes"};
  return result;
}

// Writes beside the target and renames, so a cut write never leaves half a package in the cache.
bool WriteWhole(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a failed write to light while the stream can still be tested; the
    // destructor's close would hide it. The block then closes the file before the rename, which
    // Windows needs.
    out.flush();
    if (!out) {
      error = "cannot write '" + part + "'";
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(part, path, ec);
  if (ec) error = "cannot rename '" + part + "': " + ec.message();
  return !ec;
}

// 64-bit FNV-1a, with the multiply wrapping modulo 2^64. The result is part of cache file names,
// so another hash would no longer find packages already on disk. The cast to unsigned char keeps
// bytes above 127 the same whether or not char is signed.
uint64_t Fnv1a64(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// Hands http and https packages to the world's downloader. Its answers come on the main thread;
// the cache posts them on to its own inbox like every other fetcher's.
void FetchOverTheWeb(PackageCache& cache, World& world) {
  PackageFetcher web = [&world](const std::string& address, size_t maxBytes, PackageFetchDone done) {
    FetchOptions options;
    options.limits.maxBytes = maxBytes;
    options.limits.timeoutMs = PackageCache::kWebTimeoutMs;
    WebRequests::Of(world).Fetch(
        address,
        [done = std::move(done)](engine::FetchResult&& r) {
          // An empty error means success to the cache, so a failed download without a message is
          // given one.
          if (r.ok) done({std::move(r.body), ""});
          else done({{}, r.error.empty() ? "the download failed" : r.error});
        },
        std::move(options));
  };
  cache.SetFetcher("http", web);
  cache.SetFetcher("https", std::move(web));
}

PackageCache& AddTo(World& world, std::string folder) {
  PackageCache& cache = world.AddSystem<PackageCache>(std::move(folder));
  FetchOverTheWeb(cache, world);
  return cache;
}

}  // namespace

PackageCache& PackageCache::Of(World& world) {
  if (auto* cache = world.GetSystem<PackageCache>()) return *cache;
  const std::string& settings = world.settings().path();
  std::string folder;
  // Settings at "/home/u/app/settings.json" give the folder "/home/u/app/packages". Empty settings
  // leave the folder empty, which means memory only.
  if (!settings.empty()) folder = (fs::path(settings).parent_path() / "packages").string();
  return AddTo(world, std::move(folder));
}

PackageCache& PackageCache::Install(World& world, std::string folder) {
  if (auto* cache = world.GetSystem<PackageCache>()) {
    if (cache->folder() != folder) Log::Warning("package cache: already open on '", cache->folder(), "'; kept");
    return *cache;
  }
  return AddTo(world, std::move(folder));
}

PackageCache::PackageCache(std::string folder)
    : folder_(std::move(folder)), inbox_(std::make_shared<MainThreadInbox>()), worker_(std::make_unique<FileWorker>()) {
  FileWorker* worker = worker_.get();
  auto local = [worker](std::string path, size_t maxBytes, PackageFetchDone done) {
    worker->Queue([path = std::move(path), maxBytes, done = std::move(done)] { done(ReadFileBounded(path, maxBytes)); });
  };
  // SchemeOf returns an empty string for a plain path, so the empty key makes such paths use the
  // same lookup as real schemes.
  fetchers_[""] = [local](const std::string& address, size_t maxBytes, PackageFetchDone done) {
    local(address, maxBytes, std::move(done));
  };
  fetchers_["file"] = [local](const std::string& address, size_t maxBytes, PackageFetchDone done) {
    local(FilePathOf(address), maxBytes, std::move(done));
  };
  OpenFolder();
}

// Destroying the worker runs the jobs still queued and joins its thread while the other members
// exist. What those jobs post stays in the inbox unrun.
PackageCache::~PackageCache() { worker_.reset(); }

// Worker jobs below capture `this` only to hand it to work posted back to the main thread: the
// inbox is emptied by this cache alone, so that work never runs once the cache is gone.

void PackageCache::OpenFolder() {
  if (folder_.empty()) {
    inbox_->Post([this] { BecomeReady(false); });
    return;
  }
  worker_->Queue([this, folder = folder_, inbox = inbox_] {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also returns false for a folder that already exists, so the error code
    // and is_directory decide instead.
    const bool made = !ec && fs::is_directory(folder, ec);
    const std::string why = ec ? ec.message() : "not a folder";
    inbox->Post([this, made, why] {
      if (!made) Log::Error("package cache: cannot make the folder '", folder_, "' (", why, "); packages are kept in memory only");
      BecomeReady(made);
    });
  });
}

void PackageCache::BecomeReady(bool onDisk) {
  // Both flags are set before any request starts: Start chooses between disk and fetcher by
  // onDisk_, and a Download made from a callback must see ready_, since a request added to
  // waiting_ after this point would never start.
  onDisk_ = onDisk;
  ready_ = true;
  std::vector<Request> waiting = std::move(waiting_);
  waiting_.clear();
  for (Request& r : waiting) Start(std::move(r));
}

void PackageCache::FrameInput(World&) { inbox_->RunPosted(); }

void PackageCache::SetFetcher(std::string scheme, PackageFetcher fetcher) {
  // Lower case to match SchemeOf. Setting a scheme again replaces its fetcher, the built-in ones
  // included.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  fetchers_[std::move(scheme)] = std::move(fetcher);
}

// Serves both as the file name and as the key in loadedKeys_. "file:a/map 1.pkg" at version 3
// becomes "map_1.pkg-", 16 hex digits, then ".v3.cpkg". The readable part is cut to 48 characters
// and may coincide for different addresses; the digest of the whole address tells them apart.
std::string PackageCache::CacheFileName(std::string_view address, int version) {
  const size_t cut = address.find_last_of("/:");
  const std::string_view base = cut == std::string_view::npos ? address : address.substr(cut + 1);
  std::string name;
  for (char c : base.substr(0, 48))
    name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ? c : '_';
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Fnv1a64(address)));
  return name + "-" + digest + ".v" + std::to_string(version) + ".cpkg";
}

void PackageCache::Download(std::string address, int version, PackageDone done) {
  Request request{std::move(address), version, std::move(done)};
  if (!ready_) {
    waiting_.push_back(std::move(request));
    return;
  }
  Start(std::move(request));
}

void PackageCache::Start(Request request) {
  if (loadedKeys_.contains(Key(request))) {
    // Posted instead of answered here, so that the callback does not run inside the caller's
    // Download.
    inbox_->Post([this, r = std::move(request)]() mutable { Answer(std::move(r), "", true); });
    return;
  }
  if (onDisk_)
    ReadCached(std::move(request));
  else
    Fetch(std::move(request));
}

void PackageCache::ReadCached(Request request) {
  worker_->Queue([this, path = PathOf(request), r = std::move(request), inbox = inbox_]() mutable {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::error_code ec;
    if (fs::exists(path, ec)) {
      PackageFetchResult read = ReadFileBounded(path, ContentPackage::kMaxFileBytes);
      // No value means there is no cache file, which leads straight to Fetch. A file that exists
      // but cannot be read gives an empty buffer instead, so it goes through Register as a damaged
      // one would.
      bytes = read.error.empty() ? std::move(read.bytes) : std::vector<std::uint8_t>{};
    }
    inbox->Post([this, r = std::move(r), bytes = std::move(bytes)]() mutable { CachedRead(std::move(r), std::move(bytes)); });
  });
}

void PackageCache::CachedRead(Request request, std::optional<std::vector<std::uint8_t>> bytes) {
  if (!bytes) {
    Fetch(std::move(request));
    return;
  }
  std::string error;
  if (Register(request, *bytes, error)) {
    Answer(std::move(request), "", true);
    return;
  }
  // A damaged cache file is dropped and the package fetched again.
  Log::Warning("package cache: the cached copy of '", request.address, "' does not read (", error, "); fetching it again");
  // The worker keeps queue order, so this removal runs before the Store of the new copy and cannot
  // delete it.
  worker_->Queue([path = PathOf(request)] {
    std::error_code ec;
    fs::remove(path, ec);
  });
  Fetch(std::move(request));
}

void PackageCache::Fetch(Request request) {
  const std::string scheme = SchemeOf(request.address);
  auto it = fetchers_.find(scheme);
  if (it == fetchers_.end()) {
    Answer(std::move(request), "no way to fetch '" + scheme + ":' addresses", false);
    return;
  }
  ++fetches_;
  const std::string address = request.address;
  // The request is moved out of this shared object when the answer arrives, so a fetcher must call
  // its done once: a second call would find it emptied. The callback also shares ownership of the
  // inbox, so a late answer from another thread still has somewhere to go after the cache is
  // destroyed.
  auto pending = std::make_shared<Request>(std::move(request));
  it->second(address, ContentPackage::kMaxFileBytes, [this, pending, inbox = inbox_](PackageFetchResult result) {
    inbox->Post([this, pending, result = std::move(result)]() mutable { Fetched(std::move(*pending), std::move(result)); });
  });
}

void PackageCache::Fetched(Request request, PackageFetchResult result) {
  if (!result.error.empty()) {
    Answer(std::move(request), std::move(result.error), false);
    return;
  }
  std::string error;
  if (!Register(request, result.bytes, error)) {
    Answer(std::move(request), std::move(error), false);
    return;
  }
  // Store takes over the buffer, so it has to follow Register, which reads it. This order also
  // keeps bytes that do not parse out of the cache folder.
  if (onDisk_) Store(request, std::move(result.bytes));
  Answer(std::move(request), "", false);
}

bool PackageCache::Register(const Request& request, std::span<const std::uint8_t> bytes, std::string& error) {
  // Parsing comes before any change, so a bad package leaves the registered entries as they were.
  std::optional<ContentPackage> package = ReadContentPackage(bytes, error);
  if (!package) return false;
  for (PackageEntry& e : package->entries) entries_[e.name] = std::move(e.data);
  loadedKeys_[Key(request)] = true;
  loadedOrder_.push_back(request.address);
  return true;
}

void PackageCache::Store(const Request& request, std::vector<std::uint8_t> bytes) {
  worker_->Queue([path = PathOf(request), bytes = std::move(bytes), inbox = inbox_] {
    std::string error;
    // A failed write is just a warning, because the entries were registered from memory before the
    // job was queued.
    if (!WriteWhole(path, bytes, error))
      inbox->Post([error] { Log::Warning("package cache: ", error, "; the package is kept in memory only"); });
  });
}

void PackageCache::Answer(Request request, std::string error, bool fromCache) {
  // The prefix is added to real errors alone; an empty string has to stay empty, as it marks
  // success.
  if (!error.empty()) error = "package '" + request.address + "' version " + std::to_string(request.version) + ": " + error;
  PackageResult result{request.address, request.version, std::move(error), fromCache};
  if (request.done) request.done(result);
}

std::optional<std::span<const std::uint8_t>> PackageCache::FindEntry(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  // The span views bytes owned by entries_. It must not be kept past the loading of another
  // package, which may replace the entry of that name.
  return std::span<const std::uint8_t>(it->second);
}

}  // namespace engine
