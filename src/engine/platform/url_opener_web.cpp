// The web build's link opener: the browser opens the link in a new tab (a page has no opener
// program; a "market" link goes to the browser, which may hand it to the phone's store).
#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/platform/platform_services.h"

namespace engine {
namespace {

EM_JS(int, arena_open_link, (const char* url), {
  if (typeof window === 'undefined' || !window.open) return 0;
  return window.open(UTF8ToString(url), '_blank', 'noopener') ? 1 : 0;
});

}  // namespace

SystemUrlOpener::~SystemUrlOpener() = default;

void SystemUrlOpener::Reap(bool) {}

bool SystemUrlOpener::Open(const std::string& url) {
  if (arena_open_link(url.c_str())) return true;
  Log::Warning("platform: the browser did not open the link (a blocked pop-up?)");
  return false;
}

}  // namespace engine
