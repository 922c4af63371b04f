// Building an index from collected keys refuses what it cannot build into: a slot without an open
// index, and an index that already holds keys (whose walk stays as it was). Keys collected and then
// left behind by a close are not built into the next index opened in the slot.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/index_test_support.h"

namespace kv::test {
namespace {

class IndexBulk : public IndexTest {
 protected:
  // One entry (record, key) collected for slot 0; the status.
  int16_t collect(uint16_t record, const std::string& key) {
    std::string entry{static_cast<char>(record & 0xFF), static_cast<char>(record >> 8), '\0', '\0'};
    entry += key;
    engine.put(engine.key_buffer(1), entry);
    int16_t s = -1;
    client::CollectKeys(pc, s, 0, engine.key_buffer(1), 1);
    return s;
  }
  int16_t build() {
    int16_t s = -1;
    client::BuildFromKeys(pc, s, 0);
    return s;
  }
};

TEST_F(IndexBulk, RefusesASlotWithoutIndexAndAnIndexThatHoldsKeys) {
  EXPECT_EQ(build(), 1);
  EXPECT_EQ(location(), 1590);

  make("C:\\HELD.NDX", 4);
  ASSERT_EQ(add("BBBB", 2), 0);
  ASSERT_EQ(collect(1, "AAAA"), 0);
  EXPECT_EQ(build(), 1);
  EXPECT_EQ(location(), 3101);
  EXPECT_EQ(walk(), (Walk{{"BBBB", 2}}));
  ASSERT_EQ(close(), 0);

  make("C:\\FRESH.NDX", 4);
  ASSERT_EQ(collect(3, "CCCC"), 0);
  ASSERT_EQ(close(), 0);
  ASSERT_EQ(open("C:\\FRESH.NDX"), 0);
  ASSERT_EQ(collect(4, "DDDD"), 0);
  ASSERT_EQ(build(), 0);
  EXPECT_EQ(walk(), (Walk{{"DDDD", 4}}));
}

}  // namespace
}  // namespace kv::test
