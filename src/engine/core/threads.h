#pragma once
// Whether this build may start threads of its own. The web build has none: work that a thread
// does on the desktop (the store's writer, file jobs) runs on the caller's thread there.
namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace engine
