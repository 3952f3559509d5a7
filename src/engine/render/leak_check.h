#pragma once
// Some system libraries keep start-up memory they never free (fontconfig's parsed settings, the
// GL driver's compiler state). In leak-checked builds, allocations made inside this scope are
// not reported as leaks; everywhere else the check stays on.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

class IgnoreLibraryLeaks {
 public:
#if defined(__SANITIZE_ADDRESS__)
  IgnoreLibraryLeaks() { __lsan_disable(); }
  ~IgnoreLibraryLeaks() { __lsan_enable(); }
#else
  IgnoreLibraryLeaks() {}
  ~IgnoreLibraryLeaks() {}  // user-provided, so a scope variable of it is never "unused"
#endif
  IgnoreLibraryLeaks(const IgnoreLibraryLeaks&) = delete;
  IgnoreLibraryLeaks& operator=(const IgnoreLibraryLeaks&) = delete;
};

}  // namespace engine
