// The `arena` program's script reader: any file must be read or refused with a line number,
// and what it accepts must hold what the runner relies on.
#include <cmath>
#include <cstdlib>

#include "app/arena/script.h"
#include "fuzz/fuzz_support.h"

namespace {
bool KnowsKey(std::string_view name) { return name == "r" || name == "space" || name == "f3"; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = arena_app::ParseScript(fuzz::Text(data, size), KnowsKey);
  if (!parsed.error.empty()) {
    if (parsed.error.rfind("line ", 0) != 0) std::abort();  // an error always names its line
    return 0;
  }
  for (const auto& c : parsed.script.commands) {
    if (c.line < 1) std::abort();
    if (c.kind == arena_app::CommandKind::Wait && !(std::isfinite(c.seconds) && c.seconds >= 0)) std::abort();
    if (c.kind == arena_app::CommandKind::Click && c.index < 1) std::abort();
  }
  return 0;
}
