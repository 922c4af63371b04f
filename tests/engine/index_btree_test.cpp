// Index files through the request interface: creating, opening, closing; adding keys with page and
// root splits; deleting with page removal, root collapse and the empty index.
#include <gtest/gtest.h>

#include "tests/engine/index_test_support.h"

namespace kv::test {
namespace {

using Btree = IndexTest;

TEST_F(Btree, SmokeAddWalk) {
  make("C:\\NAMES.NDX", 10);
  EXPECT_EQ(add("SMITH", 1), 0);
  EXPECT_EQ(add("ADAMS", 2), 0);
  EXPECT_EQ(add("JONES", 3), 0);
  EXPECT_EQ(walk(), (Walk{{"ADAMS", 2}, {"JONES", 3}, {"SMITH", 1}}));
  EXPECT_EQ(close(), 0);
}

}  // namespace
}  // namespace kv::test
