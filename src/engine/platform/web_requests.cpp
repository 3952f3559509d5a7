#include "engine/platform/web_requests.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 4096;

std::string LowerScheme(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

#ifdef __EMSCRIPTEN__

// The browser's fetch: callbacks come on the main thread between frames, so there is no worker.
// The browser follows redirects itself (to http and https only); the size cap is checked on
// the whole body, and the time limit is the fetch's own.
struct Transfer {
  FetchId id = 0;
  FetchOptions options;
  FetchResult result;
  emscripten_fetch_t* fetch = nullptr;
};

}  // namespace

struct WebRequests::Core {
  std::mutex mutex;
  std::vector<std::pair<FetchId, FetchResult>> finished;
  std::unordered_map<FetchId, std::unique_ptr<Transfer>> running;
  std::unordered_map<FetchId, FetchDone> callbacks;
  FetchId nextId = 1;

  void Finish(FetchId id, FetchResult result) { finished.emplace_back(id, std::move(result)); }

  void Cancel(FetchId id) {
    if (callbacks.erase(id) == 0) return;
    auto it = running.find(id);
    if (it == running.end()) return;
    ids.erase(it->second->fetch);
    emscripten_fetch_close(it->second->fetch);
    running.erase(it);
  }

  void Start(std::unique_ptr<Transfer> owned) {
    Transfer& t = *owned;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, t.options.limits.timeoutMs));
    attr.userData = this;
    attr.onsuccess = &Done;
    attr.onerror = &Done;
    const FetchId id = t.id;
    running.emplace(id, std::move(owned));
    t.fetch = emscripten_fetch(&attr, t.result.url.c_str());
    ids[t.fetch] = id;
  }

  // The fetch's transfer by its handle; a cancelled one is gone from both maps.
  std::unordered_map<emscripten_fetch_t*, FetchId> ids;

  static void Done(emscripten_fetch_t* fetch) {
    auto& core = *static_cast<Core*>(fetch->userData);
    auto idIt = core.ids.find(fetch);
    if (idIt == core.ids.end()) return;
    const FetchId id = idIt->second;
    core.ids.erase(idIt);
    auto it = core.running.find(id);
    if (it == core.running.end()) return;
    Transfer& t = *it->second;
    Judge(t, fetch);
    emscripten_fetch_close(fetch);
    core.Finish(id, std::move(t.result));
    core.running.erase(it);
  }

  static void Judge(Transfer& t, const emscripten_fetch_t* fetch) {
    FetchResult& r = t.result;
    r.status = fetch->status;
    const size_t cap = t.options.limits.maxBytes;
    if (fetch->status == 0) {
      r.error = "no answer (the address is unreachable, refused by the browser, or took longer than " +
                std::to_string(t.options.limits.timeoutMs) + " ms)";
    } else if (fetch->numBytes > cap) {
      r.error = "the answer is larger than " + std::to_string(cap) + " bytes; refused";
    } else if (r.status < 200 || r.status >= 300) {
      r.error = "the server answered HTTP " + std::to_string(r.status);
    }
    r.ok = r.error.empty();
    if (!r.ok) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(fetch->data);
    r.body.assign(bytes, bytes + fetch->numBytes);
    if (t.options.workerStep) t.options.workerStep(r);
    if (!r.error.empty()) r.ok = false;
    if (!r.ok) r.body.clear();
  }
};

#else

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer on the worker thread.
struct Transfer {
  FetchId id = 0;
  FetchOptions options;
  FetchResult result;
  CURL* easy = nullptr;
  bool overflow = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t.result.body.size() + n > t.options.limits.maxBytes) {
    t.overflow = true;
    return 0;  // aborts the transfer
  }
  t.result.body.insert(t.result.body.end(), data, data + n);
  return n;
}

}  // namespace

struct WebRequests::Core {
  std::mutex mutex;
  // Guarded by mutex.
  std::deque<std::unique_ptr<Transfer>> incoming;
  std::vector<FetchId> cancelled;
  std::vector<std::pair<FetchId, FetchResult>> finished;
  bool stop = false;
  CURLM* multi = nullptr;
  std::thread worker;
  // Main thread only.
  std::unordered_map<FetchId, FetchDone> callbacks;
  FetchId nextId = 1;

  ~Core() {
    if (worker.joinable()) {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      curl_multi_wakeup(multi);
      worker.join();
    }
    if (multi) curl_multi_cleanup(multi);
  }

  void EnsureWorker() {
    if (worker.joinable()) return;
    InitCurlOnce();
    multi = curl_multi_init();
    worker = std::thread([this] { Run(); });
  }

  void Start(std::unique_ptr<Transfer> t) {
    EnsureWorker();
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(multi);
  }

  void Finish(FetchId id, FetchResult result) {
    std::lock_guard lock(mutex);
    finished.emplace_back(id, std::move(result));
  }

  void Cancel(FetchId id) {
    if (callbacks.erase(id) == 0) return;
    std::lock_guard lock(mutex);
    cancelled.push_back(id);
    if (multi) curl_multi_wakeup(multi);
  }

  // --- worker thread ---
  void Run() {
    std::map<FetchId, std::unique_ptr<Transfer>> running;
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      std::vector<FetchId> dropped;
      {
        std::lock_guard lock(mutex);
        if (stop) break;
        fresh.swap(incoming);
        dropped.swap(cancelled);
      }
      for (auto& t : fresh) Begin(std::move(t), running);
      for (FetchId id : dropped) {
        auto it = running.find(id);
        if (it == running.end()) continue;
        Release(*it->second);
        running.erase(it);
      }
      int active = 0;
      curl_multi_perform(multi, &active);
      CollectDone(running);
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (auto& [id, t] : running) Release(*t);
  }

  void Begin(std::unique_ptr<Transfer> owned, std::map<FetchId, std::unique_ptr<Transfer>>& running) {
    Transfer& t = *owned;
    t.easy = curl_easy_init();
    if (!t.easy) {
      t.result.error = "the download could not be set up";
      Finish(t.id, std::move(t.result));
      return;
    }
    const FetchLimits& l = t.options.limits;
    curl_easy_setopt(t.easy, CURLOPT_URL, t.result.url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, l.maxRedirects);
    curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, l.timeoutMs);
    curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
    curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBytes));
    curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(t.easy, CURLOPT_USERAGENT, "arena-engine/1");
    curl_multi_add_handle(multi, t.easy);
    running.emplace(t.id, std::move(owned));
  }

  void Release(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  void CollectDone(std::map<FetchId, std::unique_ptr<Transfer>>& running) {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      if (!t) continue;
      Judge(*t, msg->data.result);
      const FetchId id = t->id;
      Release(*t);
      Finish(id, std::move(t->result));
      running.erase(id);
    }
  }

  static void Judge(Transfer& t, CURLcode code) {
    FetchResult& r = t.result;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    const size_t cap = t.options.limits.maxBytes;
    if (t.overflow || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the answer is larger than " + std::to_string(cap) + " bytes; refused";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      r.error = "no whole answer within " + std::to_string(t.options.limits.timeoutMs) + " ms";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
      r.error = "more than " + std::to_string(t.options.limits.maxRedirects) + " redirects";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
      r.error = "redirected to an address that is not http or https; refused";
    } else if (code != CURLE_OK) {
      r.error = std::string(curl_easy_strerror(code)) + (t.errorText[0] ? std::string(" (") + t.errorText + ")" : "");
    } else if (r.status < 200 || r.status >= 300) {
      r.error = "the server answered HTTP " + std::to_string(r.status);
    }
    r.ok = r.error.empty();
    if (!r.ok) {
      r.body.clear();
      return;
    }
    if (t.options.workerStep) t.options.workerStep(r);
    if (!r.error.empty()) r.ok = false;
  }
};

#endif  // __EMSCRIPTEN__

FetchTicket& FetchTicket::operator=(FetchTicket&& o) noexcept {
  if (this != &o) {
    Cancel();
    core_ = std::move(o.core_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

void FetchTicket::Cancel() {
  if (id_ == 0) return;
  if (auto core = core_.lock()) static_cast<WebRequests::Core*>(core.get())->Cancel(id_);
  id_ = 0;
}

WebRequests& WebRequests::Of(World& world) {
  if (auto* web = world.GetSystem<WebRequests>()) return *web;
  return world.AddSystem<WebRequests>();
}

WebRequests::WebRequests() : core_(std::make_shared<Core>()) {}
WebRequests::~WebRequests() = default;

bool WebRequests::IsFetchableUrl(std::string_view url, std::string& why) {
  const std::string scheme = LowerScheme(url);
  if (url.empty()) {
    why = "the address is empty";
  } else if (url.size() > kMaxUrlLength) {
    why = "the address is longer than " + std::to_string(kMaxUrlLength) + " characters";
  } else if (scheme != "http" && scheme != "https") {
    why = "only http and https addresses are fetched";
  } else if (url.substr(scheme.size()).substr(0, 3) != "://" || url.size() == scheme.size() + 3) {
    why = "the address names no host";
  } else if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; })) {
    why = "the address holds spaces or control characters";
  } else {
    return true;
  }
  return false;
}

FetchId WebRequests::Fetch(std::string url, FetchDone done, FetchOptions options) {
  Core& core = *core_;
  const FetchId id = core.nextId++;
  core.callbacks.emplace(id, std::move(done));
  std::string why;
  if (!IsFetchableUrl(url, why)) {
    FetchResult refused;
    refused.url = std::move(url);
    refused.error = why + "; refused";
    core.Finish(id, std::move(refused));
    return id;
  }
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->options = std::move(options);
  if (timeoutCapMs_ > 0) t->options.limits.timeoutMs = std::min(t->options.limits.timeoutMs, timeoutCapMs_);
  t->result.url = std::move(url);
  core.Start(std::move(t));
  return id;
}

FetchTicket WebRequests::FetchWithTicket(std::string url, FetchDone done, FetchOptions options) {
  return FetchTicket(core_, Fetch(std::move(url), std::move(done), std::move(options)));
}

void WebRequests::Cancel(FetchId id) { core_->Cancel(id); }

int WebRequests::Pump() {
  Core& core = *core_;
  std::vector<std::pair<FetchId, FetchResult>> ready;
  {
    std::lock_guard lock(core.mutex);
    if (core.finished.empty()) return 0;
    ready.swap(core.finished);
  }
  int ran = 0;
  for (auto& [id, result] : ready) {
    auto it = core.callbacks.find(id);
    if (it == core.callbacks.end()) continue;  // cancelled meanwhile
    FetchDone done = std::move(it->second);
    core.callbacks.erase(it);
    if (done) done(std::move(result));
    ++ran;
  }
  return ran;
}

size_t WebRequests::pending() const { return core_->callbacks.size(); }

}  // namespace engine
