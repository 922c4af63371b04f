// The menu entries beyond the main flows: opening an index file of the data directory, paging in
// Browse, the quit key inside a screen, a program that cannot be started, and the sample files.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

// CITY.NDX for CUSTOMER, made the way another program would: key CITY, one entry per record.
void make_city_index(MenuRig& rig) {
  const char* cities[] = {"Boston",  "Chicago", "Seattle", "Boston",  "Denver", "Atlanta",
                          "Chicago", "Miami",   "Boston",  "Houston", "Denver", "Atlanta"};
  // Element r - 1 is the city of record r. The keys are passed in record order, not sorted; in the
  // finished index equal cities follow each other by record number, as Boston with 1, 4, 9.
  std::vector<std::pair<std::string, uint16_t>> keys;
  for (uint16_t r = 1; r <= 12; ++r) keys.emplace_back(cities[r - 1], r);
  rig.make_index_file("CITY", "CITY", 14, keys);
}

// NUMBERS.DBF: field N C5, records 1..count holding their own numbers.
void make_numbers(MenuRig& rig, int count) {
  std::vector<std::string> records;
  // Left-aligned and cut to the five characters of the field: 37 becomes "37" and three blanks. A
  // number above 99999 would lose digits.
  for (int r = 1; r <= count; ++r) records.push_back((std::to_string(r) + "     ").substr(0, 5));
  rig.make_database("NUMBERS", {{"N", 'C', 5}}, records);
}

TEST(MainMenuEntries, OpeningAnIndexFileAddsItToTheDatabase) {
  // The digit picks from a list in name order, where CITY comes ahead of CUSTNAME and so is 1. The
  // file has to be made before run() for the menu to list it.
  MenuRig rig("XO1{Enter}EQ", {"CUSTOMER", 0});
  make_city_index(rig);
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].index_names, (std::vector<std::string>{"CUSTNAME", "JOINED", "CITY"}));
  EXPECT_EQ(rig.exports[0].index_number, 3);
  EXPECT_EQ(rig.exports[0].primary_walk, (std::vector<uint16_t>{6, 12, 1, 4, 9, 2, 7, 5, 11, 10, 8, 3}));
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DRF").substr(32, 8), "CITY    ");
}

TEST(MainMenuEntries, AnIndexOfAnotherDatabaseIsRefused) {
  MenuRig rig("XO3{Enter}{Enter}EQ", {"CUSTOMER", 0});  // the third file is PARTNO.NDX of PARTS
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  // The refusal comes from the key expression, whose first word is no field of CUSTOMER. Neither
  // the index count nor the third name in the description, at offset 32, may change.
  EXPECT_GE(rig.find_wait("PARTNO.NDX does not fit this database: Unknown field name at position 1"), 0);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].index_count, 2);
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DRF").substr(32, 8), std::string(8, ' '));
}

TEST(MainMenuEntries, AnIndexFileThatExistsIsReplacedOnlyWhenTheUserAgrees) {
  MenuRig rig("XCpartno{Enter}NAME{F10}N{Enter}{F10}YEQ", {"CUSTOMER", 0});
  const std::string parts_index = file_text(rig.sample() / "PARTNO.NDX");
  // Proves that the hook ran on the intended screen. Wait numbers shift with the key string, and
  // at an earlier wait the file comparison would pass without the question having been answered.
  bool checked = false;
  rig.at_wait(15, [&] {  // the refusal after "N", before F10 asks again
    checked = rig.screen().find("Choose another name for the index") != std::string::npos;
    EXPECT_EQ(file_text(rig.sample() / "PARTNO.NDX"), parts_index) << "replaced after No";
  });
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_TRUE(checked) << "wait 15 was not the refusal";
  const int asked = rig.find_wait("PARTNO.NDX exists.  Overwrite existing file  [Y/N] : N");
  ASSERT_GE(asked, 0);
  EXPECT_GE(rig.find_wait("Choose another name for the index", static_cast<size_t>(asked)), 0);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].index_names.back(), "PARTNO");
  // The name order of CUSTOMER (Abbott 2, Brandt 4, Costa 8): after Y the file holds the new keys,
  // not those of PARTS.
  EXPECT_EQ(rig.exports[0].primary_walk, (std::vector<uint16_t>{2, 4, 8, 9, 11, 7, 5, 3, 6, 1, 10, 12}));
}

TEST(MainMenuEntries, BrowsePagesStopAtTheFirstAndLastPage) {
  MenuRig rig("B{PgDn}{PgDn}{PgDn}{PgUp}{End}{Home}{PgUp}{Esc}Q", {"NUMBERS", 0});
  make_numbers(rig, 40);
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int first = rig.find_wait("B r o w s e");
  ASSERT_GE(first, 0);
  // One entry for the opening page and one for each of the seven keys after it. 40 records at 18 a
  // page give pages from 1, 19 and 37; the third PgDn and the last PgUp leave the page as it is.
  const char* expected[] = {"Records 1-18 of 40",  "Records 19-36 of 40", "Records 37-40 of 40", "Records 37-40 of 40",
                            "Records 19-36 of 40", "Records 37-40 of 40", "Records 1-18 of 40",  "Records 1-18 of 40"};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(rig.row(static_cast<size_t>(first) + i, 24).substr(0, std::string(expected[i]).size()), expected[i]) << i;
  }
  // first + 2 is the page after the second PgDn: records 37 to 40 take rows 5 to 8, so nothing of
  // the fuller page before may remain in row 9.
  EXPECT_EQ(rig.row(static_cast<size_t>(first) + 2, 5).substr(0, 13), "    37  37   ");
  EXPECT_EQ(rig.row(static_cast<size_t>(first) + 2, 9), std::string(80, ' ')) << "rows after the last record are blank";
}

TEST(MainMenuEntries, QuitKeyInAScreenComesBackToTheMenuWithTheDatabase) {
  MenuRig rig("B{Alt-F10}EQ", {"CUSTOMER", 0});
  const size_t handed_before = rig.pc().arena().blocks_owned_by(rig.kernel_psp()).size();
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].database_name, "CUSTOMER");
  EXPECT_TRUE(rig.exports[0].buffers_allocated);
  EXPECT_EQ(rig.pc().arena().blocks_owned_by(rig.kernel_psp()).size(), handed_before);
}

TEST(MainMenuEntries, AProgramThatCannotBeStartedLeavesTheMenuAsItWas) {
  MenuRig rig("E{Enter}B{Esc}Q", {"CUSTOMER", 0});
  // With the program gone, E fails when it tries the start. Browse afterwards shows that the open
  // database and its CUSTNAME order outlived the failure: record 2, Abbott, still comes first.
  std::filesystem::remove(rig.korvan() / "KVEXPORT.EXE");
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("Cannot start KVEXPORT: File not found"), 0);
  const int browse = rig.find_wait("B r o w s e");
  ASSERT_GE(browse, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(browse), 5).substr(0, 25), "     2  Abbott, Grace    ");
}

TEST(SampleData, HoldsEveryKindOfFieldDeletedRecordsMemosAndADelimitedFile) {
  // No keys are given and run() is not called: the rig only supplies the machine and the sample
  // folder, and the test calls the engine itself.
  MenuRig rig("");
  pc::Machine& pc = rig.pc();
  uint16_t record = 0, memo = 0;
  client::far_allocate(pc, record, 62);
  client::far_allocate(pc, memo, 4096);
  int16_t status = 0;
  client::SetRecordBuffer(pc, status, 0, record);
  client::OpenDataFile(pc, status, 0, "C:\\KORVAN\\SAMPLE\\CUSTOMER.DBF");
  ASSERT_EQ(status, 0);
  uint16_t count = 0;
  client::GetRecordCount(pc, status, 0, count);
  EXPECT_EQ(count, 12);
  std::vector<uint16_t> deleted;
  for (uint16_t r = 1; r <= count; ++r) {
    int16_t flag = 0;
    client::ReadRecord(pc, status, 0, r, flag);
    if (flag != 0) deleted.push_back(r);
  }
  EXPECT_EQ(deleted, (std::vector<uint16_t>{4, 9}));
  int16_t flag = 0;
  // The loop left record 12 in the buffer, so record 1 is read again before its bytes are copied
  // out.
  client::ReadRecord(pc, status, 0, 1, flag);
  std::string text(62, ' ');
  client::copy_from_far(pc, record, 0, text);
  EXPECT_EQ(text.substr(0, 52), "Ortega, Lucia       Boston          1250.7519850312T");
  client::OpenMemoFile(pc, status, 0, "C:\\KORVAN\\SAMPLE\\CUSTOMER.DBT");
  client::SetMemoBuffer(pc, status, 0, memo);
  // The last ten of the record's 62 bytes are the memo field, and ReadMemo finds the text by them.
  client::ReadMemo(pc, status, 0, text.substr(52, 10));
  std::string memo_text(35, ' ');
  client::copy_from_far(pc, memo, 0, memo_text);
  // 32 characters of text, two 0x1A end marks and one byte after them make up the 35 copied.
  EXPECT_EQ(memo_text, "Pays by the tenth of each month.\x1a\x1a" + std::string(1, '\0'));
  client::CloseMemoFile(pc, status, 0);
  client::CloseDataFile(pc, status, 0);
  const std::string orders = file_text(rig.sample() / "ORDERS.ASC");
  EXPECT_EQ(orders.substr(0, 56), "\"ORDERNO\",\"CUSTOMER\",\"PARTNO\",\"QTY\",\"AMOUNT\",\"ORDERED\"\r\n");
  EXPECT_EQ(std::count(orders.begin(), orders.end(), '\n'), 9);
}

}  // namespace
}  // namespace kv::test
