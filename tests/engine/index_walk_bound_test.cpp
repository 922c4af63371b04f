// A damaged index whose interior entries lead to the same child again and again (no cycle on any
// path, so the page checks pass) must not make a walk run on: past the keys the file's pages can
// hold, or at a step back in key order, the walk ends with "Corrupt". The fixtures are described in
// tests/fixtures/damaged/SOURCES.md; a search still finds its key.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;

constexpr uint16_t kCorrupt = 0x223;

struct Walk {
  const char* index;
  bool forward;
  bool through_records;  // ReadNextRecord / ReadPreviousRecord instead of NextKey / PreviousKey
  int most_keys;         // the walk ends within this many keys
};

class WalkBound : public ::testing::TestWithParam<Walk> {};

TEST_P(WalkBound, EndsWithCorruptInsteadOfRunningOn) {
  const Walk w = GetParam();
  ResidentEngine e;
  for (const char* name : {"REPEAT.DBF", w.index}) {
    std::filesystem::copy_file(std::filesystem::path(KV_FIXTURES_DIR) / "damaged" / name, e.host_file('C', name));
  }
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\REPEAT.DBF");
  ASSERT_EQ(s, 0);
  OpenIndex(e.pc(), s, 0, std::string("C:\\") + w.index);
  ASSERT_EQ(s, 0);
  if (!w.forward) IndexBottom(e.pc(), s, 0);
  int keys = 0;
  for (; keys < 100000; ++keys) {
    uint16_t record = 0;
    int16_t deleted = 0;
    if (w.through_records) {
      w.forward ? ReadNextRecord(e.pc(), s, 0, 0, deleted) : ReadPreviousRecord(e.pc(), s, 0, 0, deleted);
    } else {
      w.forward ? NextKey(e.pc(), s, 0, record) : PreviousKey(e.pc(), s, 0, record);
    }
    if (s != 0) break;
  }
  EXPECT_EQ(s, 1);
  EXPECT_LE(keys, w.most_keys);
  EXPECT_GE(keys, 12);  // the twelve keys of the leaf come first
  EXPECT_EQ(e.error_code(), kCorrupt);
  EXPECT_EQ(e.error_location(), w.forward ? 2010 : 1810);
  // The walk starts afresh from the top, and a search goes straight to its key.
  const bool distinct = std::string(w.index) == "REPEAT.NDX";
  e.put(e.key_buffer(0), distinct ? "NAME05    " : "NAME01    ");
  uint16_t found = 0;
  FindKey(e.pc(), s, 0, found);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(found, distinct ? 5 : 1);
}

INSTANTIATE_TEST_SUITE_P(Damaged, WalkBound,
                         ::testing::Values(Walk{"REPEAT.NDX", true, false, 12}, Walk{"REPEAT.NDX", false, false, 12},
                                           Walk{"REPEAT.NDX", true, true, 12}, Walk{"REPSAME.NDX", true, false, 112},
                                           Walk{"REPSAME.NDX", false, true, 112}));

}  // namespace
}  // namespace kv::test
