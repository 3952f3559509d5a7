#pragma once
// C++20 coroutines' library half. Some standard libraries (the web toolchain's libc++) still
// keep it under <experimental/coroutine>: their names are brought into std, so that the engine
// writes std::coroutine_handle everywhere.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
