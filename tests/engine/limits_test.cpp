// The engine at its limits, each once: 65,535 records, 128 fields, records of 4,000 bytes, an index
// of 65,535 keys of 100 bytes after 30,000 deletes, and a file name of 64 characters. (Memos of
// 4,095 bytes are in memo_file_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;

TEST(Limits, SixtyFiveThousandFiveHundredThirtyFiveRecordsOf128Fields) {
  ResidentEngine e;
  std::vector<engine::FieldEntry> fields;
  for (int i = 1; i <= 128; ++i) fields.push_back(field("F" + std::to_string(i), 'C', 1));
  ASSERT_EQ(e.create("C:\\MANY.DBF", fields), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\MANY.DBF");
  ASSERT_EQ(s, 0);
  int16_t length = 0, count = 0;
  GetFileStructure(e.pc(), s, 0, e.field_table(), length, count);
  EXPECT_EQ(count, 128);
  EXPECT_EQ(length, 128);
  std::string record(128, 'x');
  for (uint32_t n = 1; n <= 65535; ++n) {
    record.replace(0, 5, std::to_string(10000 + n % 90000).substr(0, 5));
    e.put(e.record_buffer(0), record);
    InsertRecord(e.pc(), s, 0, static_cast<uint16_t>(n));
    ASSERT_EQ(s, 0) << n;
  }
  CloseDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(std::filesystem::file_size(e.host_file('C', "MANY.DBF")), 32u * 129 + 2 + 65535u * 129 + 1);
  OpenDataFile(e.pc(), s, 0, "C:\\MANY.DBF");
  uint16_t records = 0;
  GetRecordCount(e.pc(), s, 0, records);
  EXPECT_EQ(records, 65535);
  int16_t deleted = -1;
  ReadRecord(e.pc(), s, 0, 65535, deleted);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e.get(e.record_buffer(0), 5), std::to_string(10000 + 65535 % 90000).substr(0, 5));
}

TEST(Limits, RecordsOfFourThousandBytes) {
  ResidentEngine e;
  std::vector<engine::FieldEntry> fields(15, field("W", 'C', 254));
  fields.push_back(field("REST", 'C', 4000 - 15 * 254));
  ASSERT_EQ(e.create("C:\\WIDE.DBF", fields), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\WIDE.DBF");
  ASSERT_EQ(s, 0);
  for (uint16_t n = 1; n <= 9; ++n) {
    e.put(e.record_buffer(0), std::string(4000, static_cast<char>('a' + n)));
    InsertRecord(e.pc(), s, 0, n);
    ASSERT_EQ(s, 0);
  }
  // One in the middle moves the eight after it through the 16384-byte work area.
  e.put(e.record_buffer(0), std::string(4000, 'M'));
  InsertRecord(e.pc(), s, 0, 2);
  CloseDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  OpenDataFile(e.pc(), s, 0, "C:\\WIDE.DBF");
  for (uint16_t n = 1; n <= 10; ++n) {
    int16_t deleted = -1;
    ReadRecord(e.pc(), s, 0, n, deleted);
    ASSERT_EQ(s, 0);
    const char expected = n == 1 ? 'b' : n == 2 ? 'M' : static_cast<char>('a' + n - 1);
    EXPECT_EQ(e.get(e.record_buffer(0), 4000), std::string(4000, expected)) << n;
  }
}

// 65,535 keys of 100 bytes (4 to a page), 30,000 of them deleted and added again: the walk in both
// directions gives every key once, in order, and never meets the bound on damaged trees.
TEST(Limits, AnIndexOf65535KeysOf100BytesAfter30000Deletes) {
  ResidentEngine e;
  int16_t s = -1;
  CreateIndex(e.pc(), s, "C:\\BIG.NDX", "KEY", 100, 'C');
  ASSERT_EQ(s, 0);
  OpenIndex(e.pc(), s, 0, "C:\\BIG.NDX");
  ASSERT_EQ(s, 0);
  auto key = [](uint32_t n) {
    std::string k = "K" + std::to_string(100000 + (n * 7919u) % 65536u);
    k.resize(100, '.');
    return k;
  };
  auto add = [&](uint32_t n) {
    e.put(e.key_buffer(0), key(n));
    AddKey(e.pc(), s, 0, static_cast<uint16_t>(n));
    ASSERT_EQ(s, 0) << n;
  };
  for (uint32_t n = 1; n <= 65535; ++n) add(n);
  for (uint32_t n = 2; n <= 60001; n += 2) {
    e.put(e.key_buffer(0), key(n));
    DeleteKey(e.pc(), s, 0, static_cast<uint16_t>(n));
    ASSERT_EQ(s, 0) << n;
  }
  for (uint32_t n = 2; n <= 60001; n += 2) add(n);
  CloseIndex(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  OpenIndex(e.pc(), s, 0, "C:\\BIG.NDX");
  for (bool forward : {true, false}) {
    forward ? IndexTop(e.pc(), s, 0) : IndexBottom(e.pc(), s, 0);
    std::vector<std::string> seen;
    for (;;) {
      uint16_t record = 0;
      forward ? NextKey(e.pc(), s, 0, record) : PreviousKey(e.pc(), s, 0, record);
      if (s != 0) break;
      seen.push_back(e.get(e.key_buffer(0), 100));
    }
    EXPECT_EQ(s, forward ? 9 : 11);
    ASSERT_EQ(seen.size(), 65535u);
    if (!forward) std::reverse(seen.begin(), seen.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  }
}

// A name of 64 characters, the most the engine takes, reaches its file; a 65th is cut off.
TEST(Limits, AFileNameOfSixtyFourCharacters) {
  ResidentEngine e;
  const std::string folders = "\\FOLDER01\\FOLDER02\\FOLDER03\\FOLDER04\\FOLDER05\\X12\\";
  std::filesystem::create_directories(e.temp().folder('C') / "FOLDER01/FOLDER02/FOLDER03/FOLDER04/FOLDER05/X12");
  const std::string name = "C:" + folders + "ABCDEFGH.DBF";
  ASSERT_EQ(name.size(), 64u);
  ASSERT_EQ(e.create(name, {field("A", 'C', 3)}), 0);
  EXPECT_TRUE(
      std::filesystem::exists(e.temp().folder('C') / "FOLDER01/FOLDER02/FOLDER03/FOLDER04/FOLDER05/X12/ABCDEFGH.DBF"));
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, name + "X");  // the 65th character is not part of the name
  EXPECT_EQ(s, 0);
}

}  // namespace
}  // namespace kv::test
