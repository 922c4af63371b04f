// KV_INVARIANT in the Debug build the tests run in: a broken invariant aborts with its number and
// condition; a kept one lets the program go on, its condition evaluated once.
#include <gtest/gtest.h>

#include "platform/invariant.h"

namespace kv::test {
namespace {

TEST(InvariantDeathTest, ABrokenInvariantStopsTheProgramWithItsNumber) {
#ifdef NDEBUG
  GTEST_SKIP() << "invariants are checked in debug builds only";
#else
  int evaluated = 0;
  KV_INVARIANT(1, ++evaluated == 1);
  EXPECT_EQ(evaluated, 1);
  EXPECT_DEATH(KV_INVARIANT(3, evaluated + 1 == 3),
               "invariant_test.cpp:[0-9]+: invariant 3 broken: evaluated \\+ 1 == 3");
#endif
}

}  // namespace
}  // namespace kv::test
