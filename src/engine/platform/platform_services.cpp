#include "engine/platform/platform_services.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/log.h"

namespace engine {
namespace {

// The scheme (before "://"), lower-cased; empty when there is none.
std::string SchemeOf(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// Control characters and spaces never belong in a link; an opener could read them as
// separate words or lines.
bool HasUnsafeCharacters(std::string_view url) {
  return std::any_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

}  // namespace

PlatformServices& PlatformServices::Of(World& world) {
  if (auto* services = world.GetSystem<PlatformServices>()) return *services;
  return world.AddSystem<PlatformServices>();
}

bool PlatformServices::IsOpenableUrl(std::string_view url) {
  const std::string scheme = SchemeOf(url);
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  return url.size() > scheme.size() + 3 && !HasUnsafeCharacters(url);
}

bool PlatformServices::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("platform: refused to open the link '", url, "' (only http, https and market links open)");
    return false;
  }
  opened_.emplace_back(url);
  return opener_ ? opener_->Open(opened_.back()) : true;
}

}  // namespace engine
