// Index keys made from evaluated records, and the search-list file written and read back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/number_format.h"
#include "kvmain/record_evaluation.h"
#include "kvmain/search_list.h"
#include "tests/support/temp_pc.h"

namespace kv::kvmain {
namespace {

// Feeds hand-made evaluator results to key_bytes and compares every byte of the key, then sends
// record lists through write_search_list and read_search_list on a temporary machine. Numeric keys
// are compared as the eight bytes of ieee_bytes, turned into a string here so that text and number
// cases fit one table. The list tests share a fixture that points the shared block at the root of
// drive C, where file() looks too, and they pin the file down to its exact bytes.
std::string double_bytes(double value) {
  const common::EightBytes b = common::ieee_bytes(value);
  return std::string(b.begin(), b.end());
}

// The key's type and length stand apart from the result's own type: a failed evaluation is an
// empty 'N' result even for a 'C' key, and the key's type then decides between blanks and zero.
struct KeyCase {
  const char* what;
  char type;
  int length;
  expr::EvalOutputs result;
  std::string key;
};

TEST(IndexKeys, BytesFollowTheKeyTypeAndLength) {
  const char inverted_blank = static_cast<char>(255 - ' ');
  const KeyCase cases[] = {
      {"short text is padded with blanks", 'C', 6, {"AB", 'C', 0, false, 0}, "AB    "},
      {"long text is cut", 'C', 3, {"ABCDE", 'C', 0, false, 0}, "ABC"},
      {"inverted text is padded with inverted blanks",
       'C',
       3,
       {"\xBE", 'C', 0, true, 0},
       std::string("\xBE") + inverted_blank + inverted_blank},
      {"logical key", 'C', 1, {"Y", 'L', 0, false, 0}, "Y"},
      {"number as a double", 'N', 8, {" 12.5", 'N', 1, false, 0}, double_bytes(12.5)},
      {"negative number", 'N', 8, {"-3", 'N', 0, false, 0}, double_bytes(-3)},
      {"date as its day number", 'D', 8, {" 2446616", 'D', 0, false, 0}, double_bytes(2446616)},
      {"failed text evaluation is blank", 'C', 4, {"", 'N', 0, false, 8}, "    "},
      {"failed number evaluation is zero", 'N', 8, {"", 'N', 0, false, 8}, double_bytes(0)},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(key_bytes(c.type, c.length, c.result), c.key) << c.what;
  }
}

class SearchListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    shared.data_drive = "C:";
    shared.data_path = "\\";
  }
  std::filesystem::path file() const { return pc.folder('C') / "PEOPLE.SLT"; }
  std::string bytes() const {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  test::TempPc pc;
  common::SharedBlock shared;
};

TEST_F(SearchListFile, IsExactlyTheCountAndTheEntriesAndReadsBack) {
  std::ofstream(file(), std::ios::binary) << std::string(100, 'x');  // an older, longer list
  ASSERT_TRUE(write_search_list(pc.machine(), shared, "PEOPLE", {7, 300, 65535}).ok());
  // The count comes first and every number has its low byte first: 300 is 0x012C, so 2C 01. The
  // explicit length 8 keeps the embedded NULs in the expected text.
  EXPECT_EQ(bytes(), std::string("\3\0\7\0\x2c\x01\xff\xff", 8));
  EXPECT_EQ(read_search_list(pc.machine(), shared, "PEOPLE"), (std::vector<uint16_t>{7, 300, 65535}));
  ASSERT_TRUE(write_search_list(pc.machine(), shared, "PEOPLE", {}).ok());
  EXPECT_EQ(bytes(), std::string("\0\0", 2));
  // An empty list is still a list, unlike a missing file, which gives no value.
  EXPECT_EQ(read_search_list(pc.machine(), shared, "PEOPLE"), std::vector<uint16_t>{});
}

TEST_F(SearchListFile, ThatDisagreesWithItsCountIsNoList) {
  EXPECT_FALSE(read_search_list(pc.machine(), shared, "PEOPLE").has_value()) << "missing file";
  // Count 5 over two entries, count 1 over two entries, and a file too short to hold its count.
  for (const std::string& damaged :
       {std::string("\5\0\1\0\2\0", 6), std::string("\1\0\1\0\2\0", 6), std::string("\1", 1)}) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_FALSE(read_search_list(pc.machine(), shared, "PEOPLE").has_value()) << damaged.size() << " bytes";
  }
}

TEST_F(SearchListFile, ALongListCrossesTheReadPieces) {
  std::vector<uint16_t> records;
  // The counter is wider than an entry: a uint16_t would wrap from 65535 to 0 and the loop would
  // not end.
  for (uint32_t r = 1; r <= 65535; ++r) records.push_back(static_cast<uint16_t>(r));
  ASSERT_TRUE(write_search_list(pc.machine(), shared, "PEOPLE", records).ok());
  EXPECT_EQ(bytes().size(), 2u * 65536u);
  EXPECT_EQ(read_search_list(pc.machine(), shared, "PEOPLE"), records);
}

TEST_F(SearchListFile, OnAWriteProtectedDiskIsAMessage) {
  test::TempPc protected_pc(test::TempPcOptions{{'C'}, {'C'}});
  const Outcome written = write_search_list(protected_pc.machine(), shared, "PEOPLE", {1});
  EXPECT_EQ(written.message, "Cannot write the search list: Disk write-protected");
}

}  // namespace
}  // namespace kv::kvmain
