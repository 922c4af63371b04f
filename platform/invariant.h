// Debug-build checks of the numbered invariants that the stateful modules state at the head of their
// headers.
//
// KV_INVARIANT(number, condition) names the invariant by its number in the module's list. In a build
// without NDEBUG (the Debug build the tests run in) a false condition prints the file, the line, the
// number and the condition on standard error and aborts, so a broken invariant stops the test that
// broke it where it broke; with NDEBUG the condition is not evaluated at all. Only what the module
// itself guarantees is checked this way, never what damaged files or wrong answers can bring about:
// those are errors with their own status or message.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kv::pc {

[[noreturn]] inline void invariant_broken(const char* file, int line, int number, const char* condition) {
  std::fprintf(stderr, "%s:%d: invariant %d broken: %s\n", file, line, number, condition);
  std::abort();
}

}  // namespace kv::pc

#ifdef NDEBUG
#define KV_INVARIANT(number, condition) static_cast<void>(0)
#else
#define KV_INVARIANT(number, condition) \
  ((condition) ? static_cast<void>(0) : ::kv::pc::invariant_broken(__FILE__, __LINE__, (number), #condition))
#endif
