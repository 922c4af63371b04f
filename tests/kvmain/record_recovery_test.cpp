// Which record files hold records their header does not count, and what taking them in leaves: a
// table of file shapes, each a small file made here (header, records, tail).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kvmain/record_recovery.h"
#include "tests/support/temp_pc.h"

namespace kv::test {
namespace {

// A record file of one field C4 (header 66 bytes, records of 5) whose header counts `counted`, with
// `records` records after the header and then `tail`.
std::string record_file(uint32_t counted, int records, const std::string& tail) {
  std::string f(66, '\0');
  f[0] = 0x03;
  for (int i = 0; i < 4; ++i) f[static_cast<size_t>(4 + i)] = static_cast<char>((counted >> (8 * i)) & 0xFF);
  f[8] = 66;
  f[10] = 5;
  f.replace(32, 4, "NAME");
  f[43] = 'C';
  f[48] = 4;
  f[64] = 0x0D;
  for (int r = 1; r <= records; ++r) f += " R" + std::to_string(1000 + r).substr(1);
  return f + tail;
}

struct Shape {
  const char* what;
  std::string bytes;
  std::optional<uint32_t> whole;  // none: nothing to recover
};

TEST(RecordRecovery, FindsUncountedWholeRecordsAndTakesThemIn) {
  const Shape shapes[] = {
      {"whole file", record_file(3, 3, "\x1A"), std::nullopt},
      {"whole file without an end mark", record_file(3, 3, ""), std::nullopt},
      {"bytes a removal left after the end mark", record_file(2, 2, "\x1A R03\x1A"), std::nullopt},
      {"count behind, with the end mark", record_file(1, 4, "\x1A"), 4},
      {"count behind, a fragment and no end mark", record_file(2, 5, " R0"), 5},
      {"count zero", record_file(0, 3, ""), 3},
      {"a fragment only", record_file(2, 2, " R"), std::nullopt},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    TempPc pc;
    std::ofstream(pc.folder('C') / "T.DBF", std::ios::binary) << s.bytes;
    const std::optional<kvmain::UncountedRecords> found = kvmain::uncounted_records(pc.machine(), "C:\\T.DBF");
    ASSERT_EQ(found.has_value(), s.whole.has_value());
    if (!found) continue;
    EXPECT_EQ(found->whole, *s.whole);
    EXPECT_EQ(kvmain::take_in_records(pc.machine(), "C:\\T.DBF", found->whole), 0);
    std::ifstream in(pc.folder('C') / "T.DBF", std::ios::binary);
    const std::string after(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(after, record_file(*s.whole, static_cast<int>(*s.whole), "\x1A"));
    EXPECT_FALSE(kvmain::uncounted_records(pc.machine(), "C:\\T.DBF"));
  }
}

}  // namespace
}  // namespace kv::test
