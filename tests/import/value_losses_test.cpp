// What an import used to lose without a word: a text under numbers, impossible dates, fields beyond
// the 128th. Each is checked on the database and on the Transfer Complete screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/import/import_rig.h"

namespace kv::test {
namespace {

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

TEST(ImportLosses, ATextUnderNumbersMakesTextAndImpossibleDatesAreStoredBlankAndCounted) {
  // The third column becomes a date in the editor, as a user would set it.
  ImportRig rig("C{F10}{Enter}{F10}{Down}{Down}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}");
  rig.write_data("SALES.ASC",
                 "Region,Amount,Day\r\nNorth,12.50,02/30/1988\r\nSouth,abc,00/00/0000\r\nEast,3,7/4/86\r\n");
  rig.run();
  const DatabaseDump dump = rig.records("SALES");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"REGION C 5.0", "AMOUNT C 5.0", "DAY D 8.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"North12.50        ", "Southabc          ",
                                                     "East 3    19860704"}));
  ASSERT_FALSE(rig.snapshots().empty());
  const std::string& complete = rig.snapshots().back();
  EXPECT_TRUE(has(complete, "T r a n s f e r   C o m p l e t e")) << complete;
  EXPECT_TRUE(has(complete, "Records written: 3")) << complete;
  EXPECT_TRUE(has(complete, "2 values that are no calendar dates, stored as blank dates")) << complete;
}

TEST(ImportLosses, FieldsBeyondTheLastAreReportedAsLeftOut) {
  std::string line;
  for (int n = 1; n <= 130; ++n) line += (n > 1 ? "," : "") + std::to_string(n);
  ImportRig rig("C{F10}{Enter}{F10}{F10}{Enter}{Enter}");
  rig.write_data("WIDE.ASC", "a,b\r\n" + line + "\r\n1,2\r\n");
  rig.run();
  const DatabaseDump dump = rig.records("WIDE");
  EXPECT_EQ(dump.records.size(), 2u);
  const std::string& complete = rig.snapshots().back();
  EXPECT_TRUE(has(complete, "Records written: 2")) << complete;
  EXPECT_TRUE(has(complete, "1 row with fields beyond the 128th, which were left out")) << complete;
}

}  // namespace
}  // namespace kv::test
