// Headless runs of KVIMPORT through the screens of a table import: the option screen with its
// record-length row, Input Fields Adjustments with F2, names from the first line or record, the
// transfer, the empty-file screen, settings files. Checked on snapshots
// (tests/fixtures/screens/import/table_*.txt, KV_UPDATE_GOLDEN=1 rewrites them) and on the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "import/table_input_fields.h"
#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

using Strings = std::vector<std::string>;

// Three fields of ten columns, names on the first line.
const char* const kSales =
    "Region    Amount    Day\r\n"
    "North       12.5    7/4/86\r\n"
    "\r\n"
    "South, far 3        12/25/1987";  // no CR LF after the last line

// Row `row` (from 1) of a snapshot.
std::string row_of(const std::string& snapshot, int row) {
  size_t at = 0;
  for (int r = 1; r < row; ++r) at = snapshot.find('\n', at) + 1;
  return snapshot.substr(at, snapshot.find('\n', at) - at);
}

int first_with(const ImportRig& rig, const std::string& text, size_t from = 0) { return rig.first_showing(text, from); }

int last_with(const ImportRig& rig, const std::string& text) {
  const auto& shots = rig.snapshots();
  for (size_t i = shots.size(); i-- > 0;) {
    if (shots[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

constexpr const char* kColumnsTitle = "I n p u t   F i e l d s   A d j u s t m e n t s";
constexpr const char* kFieldsAdjustHeading = "Num  Import   Field";

TEST(TableImportFlow, ColumnsThroughEveryScreenBecomeTheDatabase) {
  // Menu T, drive/path, list; options: names Y, 3 fields, F10; columns as proposed; Fields Adjust:
  // AMOUNT numeric with 1 decimal, DAY a date; the database name; the end screen.
  ImportRig rig("T{F10}{Enter}{Enter}3{F10}{F10}{Down}{Tab}{Tab}N{Enter}{Enter}1{Enter}{Tab}{Tab}D{F10}{Enter}{Enter}");
  rig.write_data("SALES.TBL", kSales);
  rig.run();
  const auto& shots = rig.snapshots();
  ASSERT_GE(shots.size(), 6u);
  EXPECT_TRUE(matches_golden(shots[3], "import/table_options"));
  const int columns = first_with(rig, kColumnsTitle);
  ASSERT_GE(columns, 0);
  EXPECT_TRUE(matches_golden(shots[static_cast<size_t>(columns)], "import/table_input_fields"));
  const DatabaseDump dump = rig.records("SALES");
  EXPECT_EQ(dump.fields, (Strings{"REGION C 10.0", "AMOUNT N 10.1", "DAY D 8.0"}));
  EXPECT_EQ(dump.records,
            (Strings{"North           12.519860704", "                 0.0        ", "South, far       3.019871225"}));
  EXPECT_EQ(rig.shared.database_name, "SALES");
  EXPECT_EQ(rig.rig.started, (Strings{"KVMAIN"}));
}

TEST(TableImportFlow, FixedLengthRecordsAndTheRecordLengthRow) {
  // Options: 2 fields, Up to the line-ends row (the focus wraps), N: the record-length row appears
  // and takes the focus; 80. 240 bytes with names: 2 records.
  const std::string record1 = std::string("Name      Town") + std::string(66, ' ');
  const std::string record2 = std::string("Ann       Oslo") + std::string(66, '.');
  const std::string record3 = std::string("Bob\tx\0y  Rome", 13) + std::string(67, ' ');
  ImportRig rig("T{F10}{Enter}{Enter}2{Up}{Up}N{Enter}80{F10}{F10}{F10}{Enter}{Enter}");
  rig.write_data("FIXED.TBL", record1 + record2 + record3 + "0123456789");
  rig.run();
  const int shown = first_with(rig, "Length of record");
  ASSERT_GE(shown, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(shown)], "import/table_options_fixed"));
  EXPECT_EQ(first_with(rig, "Length of record"), shown) << "the row is not there before N";
  EXPECT_EQ(rig.snapshots()[static_cast<size_t>(shown) - 1].find("Length of record"), std::string::npos);
  const DatabaseDump dump = rig.records("FIXED");
  EXPECT_EQ(dump.fields, (Strings{"NAME C 10.0", "TOWN C 10.0"}));
  EXPECT_EQ(dump.records, (Strings{"Ann       Oslo......", "Bob     x y  Rome   "}));
  const int complete = first_with(rig, "T r a n s f e r   C o m p l e t e");
  ASSERT_GE(complete, 0);
  EXPECT_NE(rig.snapshots()[static_cast<size_t>(complete)].find("The last 10 bytes of the file were too few"),
            std::string::npos);
}

TEST(TableImportFlow, RetabMovesTheRowsAfterTheCursorRow) {
  // Spacing 2: six fields of width 10 start at 1, 13, 25, 37, 49, 61. Row 3 becomes 5 wide, F2 on
  // it: rows 4 onwards move, rows 1 to 3 keep their columns. Then Esc back through the screens.
  ImportRig rig("T{F10}{Enter}{Enter}{Enter}{Enter}{Enter}2{F10}{Down}{Down}{Tab}5{F2}{Esc}{Esc}{Esc}{Esc}{Esc}");
  rig.write_data("SIX.TBL", "x\r\n");
  rig.run();
  const int columns = first_with(rig, kColumnsTitle);
  ASSERT_GE(columns, 0);
  const std::string& before = rig.snapshots()[static_cast<size_t>(columns)];
  Strings starts;
  for (int row = 3; row <= 8; ++row) starts.push_back(row_of(before, row).substr(9, 4));
  EXPECT_EQ(starts, (Strings{"1___", "  13", "  25", "  37", "  49", "  61"}));
  const int retabbed = last_with(rig, kColumnsTitle);  // waiting for the Esc after F2
  ASSERT_GE(retabbed, 0);
  const std::string& after = rig.snapshots()[static_cast<size_t>(retabbed)];
  starts.clear();
  for (int row = 3; row <= 8; ++row) starts.push_back(row_of(after, row).substr(9, 13));
  // The cursor stays in the width cell of row 3.
  EXPECT_EQ(starts, (Strings{"   1       10", "  13       10", "  25      5__", "  32       10", "  44       10",
                             "  56       10"}));
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

TEST(TableImportFlow, EscFromFieldsAdjustReturnsToTheColumnsAsTheyWereLeft) {
  // Row 1 becomes 6 wide; F10, Esc in Fields Adjust: the columns screen again with width 6; F10 and on.
  ImportRig rig("T{F10}{Enter}{Enter}2{F10}{Tab}6{F10}{Esc}{F10}{F10}{Enter}{Enter}");
  rig.write_data("TWO.TBL", "Name      Town\r\nAnn       Oslo\r\n");
  rig.run();
  const int first = first_with(rig, kFieldsAdjustHeading);
  ASSERT_GE(first, 0);
  const int again = first_with(rig, kColumnsTitle, static_cast<size_t>(first));
  ASSERT_GE(again, 0);
  EXPECT_EQ(row_of(rig.snapshots()[static_cast<size_t>(again)], 3).substr(0, 22), "  1      1___        6");
  const DatabaseDump dump = rig.records("TWO");
  EXPECT_EQ(dump.fields, (Strings{"NAME C 6.0", "TOWN C 10.0"}));
  EXPECT_EQ(dump.records, (Strings{"Ann   Oslo      "}));
}

TEST(TableImportFlow, AnEmptyFileGoesBackToTheMainMenu) {
  ImportRig rig("T{F10}{Enter}{F10}{F10}{Enter}");
  rig.write_data("EMPTY.TBL", "");
  rig.run();
  const int empty = first_with(rig, "Empty file !!!");
  ASSERT_GE(empty, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(empty)], "import/table_empty_file"));
  EXPECT_EQ(rig.shared.database_name, "OLD");
  EXPECT_EQ(rig.rig.started, (Strings{"KVMAIN"}));
}

TEST(TableImportFlow, HugeLinesAndControlBytesAreReadAtTheirColumns) {
  // One line of 100,000 characters with tabs and NUL bytes, the default six fields of ten columns.
  std::string line(100000, 'x');
  for (size_t i = 3; i < line.size(); i += 7) line[i] = (i % 2 != 0) ? '\t' : '\0';
  ImportRig rig("T{F10}{Enter}N{F10}{F10}{F10}{Enter}{Enter}");
  rig.write_data("HUGE.TBL", line + "\r\nshort\r\n");
  rig.run();
  const DatabaseDump dump = rig.records("HUGE");
  ASSERT_EQ(dump.records.size(), 2u);
  EXPECT_EQ(dump.records[0].substr(0, 20), "xxx     xxxxxx xxxxx");
  EXPECT_EQ(dump.records[1], "short" + std::string(55, ' '));
}

TEST(TableImportFlow, SettingsKeepTheColumnsAndLoadStraightToTheColumnsScreen) {
  // First import: 2 fields, row 1 six wide, row 2 from column 7; F9 in Fields Adjust saves
  // settings file A.
  ImportRig save("T{F10}{Enter}{Enter}2{F10}{Tab}6{Enter}7{F10}{F9}{Enter}Two columns{Enter}{F10}{Enter}{Enter}");
  save.write_data("TWO.TBL", "Name  Town\r\nAnn   Oslo\r\n");
  save.run();
  const std::string settings = save.read_data("KVIMPORT.S7A");
  EXPECT_EQ(settings, "Two columns\r\n2,1,2,1,0,44,67,10,0,80\r\n1,\"NAME\",67,6,2,1,6\r\n1,\"TOWN\",67,10,2,7,10\r\n");

  // Second import: F9 on the options loads it; the columns screen shows the loaded columns.
  ImportRig load("T{F10}{Enter}{F9}A{F10}{F10}{Enter}{Enter}");
  load.write_data("TWO.TBL", "Name  Town\r\nBob   Rome\r\n");
  load.write_data("KVIMPORT.S7A", settings);
  load.run();
  const int columns = first_with(load, kColumnsTitle);
  ASSERT_GE(columns, 0);
  EXPECT_EQ(row_of(load.snapshots()[static_cast<size_t>(columns)], 4).substr(0, 22), "  2         7       10");
  EXPECT_EQ(load.records("TWO").records, (Strings{"Bob   Rome      "}));
}

TEST(TableImportFlow, AFormattedTextFileOfASpreadsheetWithTheColumnsTyped) {
  // A Macintosh spreadsheet's formatted text (CR line ends, columns that run together): no names,
  // 4 fields at 1/5, 6/6, 12/9 and 21/7.
  std::ifstream in(std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "SheetJS__test_files/write.prn", std::ios::binary);
  const std::string prn((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(prn.empty());
  ImportRig rig(
      "T{F10}{Enter}N{Enter}4{F10}{Tab}5{Enter}6{Enter}6{Enter}12{Enter}9{Enter}21{Enter}7{F10}{F10}{Enter}{Enter}");
  rig.write_data("WRITE.TBL", prn);
  rig.run();
  const DatabaseDump dump = rig.records("WRITE");
  EXPECT_EQ(dump.fields, (Strings{"FIELD1 C 5.0", "FIELD2 C 6.0", "FIELD3 C 9.0", "FIELD4 C 7.0"}));
  EXPECT_EQ(dump.records, (Strings{"    1     2        3       ", "TRUE FALSE          sheetjs",
                                   "foo  bar     2/19/140.3    ", "baz        qux             "}));
}

TEST(TableImportFlow, UtfEightLinesKeepTheirColumns) {
  // "Zoë" is four bytes in UTF-8 and one character: read as code page 437 the next field stays at
  // column 6 (the letter itself is a blank to the table reader, as every character above 126 is).
  ImportRig rig("T{F10}{Enter}N{Enter}2{F10}{Tab}5{Enter}6{Enter}4{F10}{F10}{Enter}{Enter}");
  rig.write_data("UTF.TBL", "Zo\xC3\xAB  Oslo\r\nAnn  Rome\r\n");
  rig.run();
  EXPECT_EQ(rig.records("UTF").records, (Strings{"Zo   Oslo", "Ann  Rome"}));
}

TEST(TableImportFlow, TheQuitKeyOnTheColumnsScreenLeavesForTheMainMenu) {
  ImportRig rig("T{F10}{Enter}{F10}{Alt-F10}");
  rig.write_data("ANY.TBL", "x\r\n");
  rig.run();
  EXPECT_GE(first_with(rig, kColumnsTitle), 0);
  EXPECT_EQ(rig.shared.database_name, "OLD");
  EXPECT_EQ(rig.rig.started, (Strings{"KVMAIN"}));
}

TEST(TableInputCells, StartAndWidthRules) {
  struct Case {
    int record_length;  // 0: sequential
    int column;         // 0 start, 1 width
    const char* answer;
    bool accepted;
    int16_t start, width;  // the row after the answer
  };
  const Case cases[] = {
      {80, 0, "71", true, 71, 10},    {80, 1, "10", true, 71, 10},  {80, 1, "11", false, 71, 10},
      {80, 0, "81", false, 71, 10},   {80, 0, "0", false, 71, 10},  {80, 0, "", true, 71, 10},
      {0, 0, "5000", true, 5000, 10}, {0, 1, "254", true, 71, 254}, {0, 1, "255", false, 71, 10},
      {0, 1, "abc", false, 71, 10},   {0, 0, "-3", false, 71, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record_length << "/" << c.column << "/" << c.answer);
    import::FieldRow row;
    row.StartColumn = 71;
    row.InputWidth = 10;
    EXPECT_EQ(import::accept_input_cell(row, c.column, c.answer, c.record_length), c.accepted);
    EXPECT_EQ(row.StartColumn, c.start);
    EXPECT_EQ(row.InputWidth, c.width);
  }
}

}  // namespace
}  // namespace kv::test
