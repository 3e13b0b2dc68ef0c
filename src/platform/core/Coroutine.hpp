#pragma once
// The coroutine types under their standard names. The browser build's libc++
// (clang 14) has them only in <experimental/coroutine>, which that compiler
// accepts under -std=c++20; g++ and newer libc++ have <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
