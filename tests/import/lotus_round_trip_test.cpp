// A worksheet round trip through the package's own programs, from its main menu: the sample
// database CUSTOMER exported as a WK1 through its primary index, then that worksheet imported as a
// new database, whose records hold the same names, cities, balances and dates in that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

// The records of a record file read straight from its bytes, without the deleted flag.
std::vector<std::string> RecordTexts(const std::string& dbf) {
  const auto word = [&dbf](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(dbf[at]) | static_cast<uint8_t>(dbf[at + 1]) << 8);
  };
  const size_t count = word(4), header = word(8), length = word(10);
  std::vector<std::string> records;
  for (size_t n = 0; n < count && header + (n + 1) * length <= dbf.size(); ++n) {
    records.push_back(dbf.substr(header + n * length + 1, length - 1));
  }
  return records;
}

TEST(LotusRoundTrip, ExportedFromTheMainMenuAndImportedBack) {
  // Export: L, version B, the file name CUSTOMER, the whole range, all fields, the end screen. Import: L, B, the
  // drive/path screen, the list (CUSTOMER.WK1), the options; in the editor JOINED (the fourth row)
  // becomes a date; the new name CUSTBACK; the end screen. Then the main menu quits.
  MenuRig rig(
      "ELB{Enter}{F10}{F3}{F10}{Enter}ILB{F10}{Enter}{F10}{Down}{Down}{Down}{Tab}{Tab}D{Enter}{F10}CUSTBACK{Enter}{"
      "Enter}Q",
      {"CUSTOMER", 0, true});
  rig.run();
  EXPECT_TRUE(rig.ended_at_dos);
  ASSERT_TRUE(std::filesystem::exists(rig.sample() / "CUSTOMER.WK1"));
  EXPECT_EQ(std::filesystem::file_size(rig.sample() / "CUSTOMER.WK1") % 512, 0u);
  ASSERT_TRUE(std::filesystem::exists(rig.sample() / "CUSTBACK.DBF"));
  const std::vector<std::string> records = RecordTexts(file_text(rig.sample() / "CUSTBACK.DBF"));
  ASSERT_EQ(records.size(), 12u);
  // In the order of the primary index, CUSTNAME. NAME C14, CITY C7, BALANCE N7.2, JOINED D8,
  // ACTIVE C1 (F3 selects every field but the memo).
  EXPECT_EQ(records[0], "Abbott, Grace Chicago 310.0019860704T");
  EXPECT_EQ(records[2], "Costa, Paulo  Miami   -42.5019890610T");
  EXPECT_EQ(records[4], "Keller, Anna  Denver  128.00        F");  // no date: no cell, a blank date
  EXPECT_EQ(records[9], "Ortega, Lucia Boston 1250.7519850312T");
  const int imported = rig.find_wait("T r a n s f e r", static_cast<size_t>(rig.find_wait("L o t u s   I m p o r t")));
  ASSERT_GE(imported, 0);
  const int back = rig.find_wait(" M a i n   M e n u", static_cast<size_t>(imported));
  ASSERT_GE(back, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(back), 18).substr(0, 44), "Database      : CUSTBACK (C:\\KORVAN\\SAMPLE\\)");
}

}  // namespace
}  // namespace kv::test
