#pragma once
// ENG_ASSERT(condition, message): an internal invariant, a fact the code
// relies on that only a fault in this program can break (a walk depth that
// never goes below zero, a pool block carved whole from its chunk).
//
// Checked in builds without NDEBUG (the test and debug builds); compiled out
// of release builds, where the condition is not evaluated. A broken
// invariant prints the condition, the message and the place, then aborts:
// the state it guards is already wrong, and going on would only hide where.
//
// Bad data and misuse by a caller are not invariants: they are results, log
// lines or eng::EngineError, and stay in release builds (CONVENTIONS.md).

#include <cstdio>
#include <cstdlib>

namespace eng::detail {

[[noreturn]] inline void AssertFailed(const char* condition, const char* message, const char* file,
                                      int line) noexcept {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace eng::detail

#if defined(NDEBUG)
// sizeof keeps the names in the condition used without evaluating it.
#define ENG_ASSERT(condition, message) static_cast<void>(sizeof((condition) ? true : false))
#else
#define ENG_ASSERT(condition, message)                                                                       \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::eng::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
