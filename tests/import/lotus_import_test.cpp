// Headless runs of KVIMPORT through the screens of a worksheet import: the version menu, the source
// file dialog, the option screen, Fields Adjust, the database name and the end screen (golden
// snapshots in tests/fixtures/screens/import/lotus_*), Esc back through them, and the worksheet
// error screen with the rows written before the fault kept in the new database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "common/text_utils.h"
#include "tests/formats/lotus_test_bytes.h"
#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

using namespace kv::formats::test;

std::string title_of(const std::string& snapshot) { return common::trim(snapshot.substr(0, snapshot.find('\n'))); }

std::vector<std::string> titles(const ImportRig& rig) {
  std::vector<std::string> out;
  for (const std::string& s : rig.snapshots()) out.push_back(title_of(s));
  return out;
}

// Names in row 1; a label, a number, a date count and a formula in rows 2 and 3, stored column by
// column; a NUMBER 0 in a numeric column.
std::string Parts() {
  return Bof() + Dimensions(0, 0, 3, 2) + Label(0, 0, "Part") + Label(0, 1, "bolt") + Label(0, 2, "nut") +
         Label(1, 0, "Price") + Number(1, 1, 0.25) + Number(1, 2, 0) + Label(2, 0, "Bought") +
         Cell(14, 2, 1, Double(31413), 0xF2) + Cell(14, 2, 2, Double(31594), 0xF2) + Label(3, 0, "Stock") +
         Formula(3, 1, 1200) + Integer(3, 2, 0) + Eof();
}

TEST(LotusImport, WorksheetThroughEveryScreenBecomesTheCurrentDatabase) {
  // Menu L, version B, the drive/path screen, the list, the options; in the editor the third
  // column becomes a date; the database name; the end screen.
  ImportRig rig("LB{F10}{Enter}{F10}{Down}{Down}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}");
  rig.write_data("PARTS.WK1", Parts());
  rig.run();
  const auto& shots = rig.snapshots();
  ASSERT_GE(shots.size(), 6u);
  EXPECT_TRUE(matches_golden(shots[1], "import/lotus_version_menu"));
  EXPECT_TRUE(matches_golden(shots[2], "import/lotus_source_drive_path"));
  EXPECT_TRUE(matches_golden(shots[4], "import/lotus_options"));
  EXPECT_TRUE(matches_golden(shots[5], "import/lotus_fields_adjust"));
  const DatabaseDump dump = rig.records("PARTS");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"PART C 4.0", "PRICE N 4.2", "BOUGHT D 8.0", "STOCK N 7.2"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"bolt0.25198601011200.00", "nut 0.0019860701   0.00"}));
  EXPECT_EQ(rig.shared.database_name, "PARTS");
  EXPECT_EQ(rig.shared.record_count, 2);
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
}

TEST(LotusImport, EscGoesBackOneScreenAtATime) {
  // The options, Esc: the version menu; C (Symphony 1.01) lists WRK files; Esc on the list, the
  // drive/path screen, the version menu, the import menu.
  ImportRig rig("LB{F10}{Enter}{Esc}C{F10}{Esc}{Esc}{Esc}{Esc}");
  rig.write_data("PARTS.WK1", Parts());
  rig.write_data("PLAN.WRK", Parts());
  rig.run();
  const std::vector<std::string> expected = {"D a t a   I m p o r t   M e n u",
                                             "L o t u s   I m p o r t   M e n u",
                                             "W o r k s h e e t   F i l e   S e l e c t i o n",
                                             "W o r k s h e e t   F i l e s",
                                             "L o t u s    W o r k s h e e t",
                                             "L o t u s   I m p o r t   M e n u",
                                             "W o r k s h e e t   F i l e   S e l e c t i o n",
                                             "W o r k s h e e t   F i l e s",
                                             "W o r k s h e e t   F i l e   S e l e c t i o n",
                                             "L o t u s   I m p o r t   M e n u",
                                             "D a t a   I m p o r t   M e n u"};
  EXPECT_EQ(titles(rig), expected);
  ASSERT_EQ(rig.snapshots().size(), expected.size());
  EXPECT_NE(rig.snapshots()[7].find("PLAN.WRK"), std::string::npos);
  EXPECT_EQ(rig.snapshots()[7].find("PARTS.WK1"), std::string::npos);
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

TEST(LotusImport, ACellOutsideTheDimensionsShowsTheErrorScreenAndKeepsTheRowsBefore) {
  // Without field names (N on the first option): rows 1 and 2 are data, then a cell in row 9.
  const std::string sheet =
      Bof() + Dimensions(0, 0, 0, 1) + Label(0, 0, "one") + Label(0, 1, "two") + Label(0, 8, "nine") + Eof();
  ImportRig rig("LB{F10}{Enter}N{F10}{F10}{Enter}{Enter}");
  rig.write_data("BAD.WK1", sheet);
  rig.run();
  const int error = rig.first_showing("Error in Worksheet file.");
  ASSERT_GE(error, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(error)], "import/lotus_error"));
  const DatabaseDump dump = rig.records("BAD");
  EXPECT_EQ(dump.records, (std::vector<std::string>{"one ", "two "}));  // 4 wide: "nine" was examined
  EXPECT_EQ(rig.shared.database_name, "OLD");  // the error screen leads back with the old database
}

TEST(LotusImport, ADamagedFileEndsOnTheErrorScreenBeforeAnyDatabaseIsMade) {
  const std::string good = Parts();
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a text, no worksheet", "This is no worksheet at all.\r\n", "Negative row/col count Error in Worksheet file."},
      {"cut short inside a record", good.substr(0, good.size() - 9), "File cut short Error in Worksheet file."},
      {"a label without its cell header", Bof() + Dimensions(0, 0, 0, 0) + Record(15, "\xff\x01") + Eof(),
       "Record too short Error in Worksheet file."},
      {"last row before the first", Bof() + Dimensions(0, 4, 0, 1) + Label(0, 4, "x") + Eof(),
       "Negative row/col count Error in Worksheet file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportRig rig("LA{F10}{Enter}{F10}{Enter}");
    rig.write_data("BAD.WKS", c.bytes);
    rig.run();
    const int error = rig.first_showing(c.message);
    ASSERT_GE(error, 0);
    EXPECT_NE(rig.snapshots()[static_cast<size_t>(error)].find("[offset:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(rig.data_folder() / "BAD.DBF"));
    EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
    EXPECT_EQ(rig.shared.database_name, "OLD");
  }
}

std::string PublicFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LotusImport, PublicWorksheetsThroughTheProgram) {
  struct Case {
    const char* fixture;
    const char* as;    // the name in the data directory
    const char* keys;  // the version letter and on to the end screen
    std::vector<std::string> fields;
    size_t record_count;
    std::vector<std::string> first_records;
  } cases[] = {
      {"openpreserve__format-corpus/office/spreadsheet/wks/testLotus123.wks",
       "TEST123.WKS",
       "LA{F10}{Enter}{F10}{F10}{Enter}{Enter}",
       {"X N 5.2", "Y N 5.2", "Z N 5.2"},
       10,
       {" 1.0010.0010.00", " 2.00 9.0018.00"}},
      // Works 2 writes a BOF of 1-2-3 and cells of 1-2-3 between records of its own.
      {"SheetJS__test_files/crlf/crlfw4_2.wks",
       "WORKS2.WKS",
       "LA{F10}{Enter}N{F10}{F10}{Enter}{Enter}",
       {"FIELD1 C 7.0", "FIELD2 C 8.0"},
       2,
       {"Normal abc\r\ndef", "Formula        "}},
      {"openpreserve__format-corpus/office/spreadsheet/wk1/PEYNEVAL.WK1",
       "PEYNEVAL.WK1",
       "LB{F10}{Enter}{F10}{F10}{Enter}{Enter}",
       {},
       230,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ImportRig rig(c.keys);
    rig.write_data(c.as, PublicFixture(c.fixture));
    rig.run();
    const std::string base = std::string(c.as).substr(0, std::string(c.as).find('.'));
    ASSERT_EQ(rig.shared.database_name, base);
    const DatabaseDump dump = rig.records(base);
    if (!c.fields.empty()) {
      EXPECT_EQ(dump.fields, c.fields);
    }
    EXPECT_EQ(dump.records.size(), c.record_count);
    for (size_t i = 0; i < c.first_records.size() && i < dump.records.size(); ++i) {
      EXPECT_EQ(dump.records[i], c.first_records[i]);
    }
  }
}

TEST(LotusImport, AWorksFourFileEndsOnTheErrorScreen) {
  // Its cells have another header: a label lands in row 257.
  ImportRig rig("LA{F10}{Enter}{F10}{F10}{Enter}{Enter}");
  rig.write_data("WORKS4.WKS", PublicFixture("SheetJS__test_files/crlf/crlfw4_4.wks"));
  rig.run();
  EXPECT_GE(rig.first_showing("Row/Col out of bounds Error in Worksheet file."), 0);
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

TEST(LotusImport, ColumnsPast128AreLeftOutAndTheCompleteScreenSaysSo) {
  std::string sheet = Bof() + Dimensions(0, 0, 199, 1);
  for (int c = 0; c < 200; ++c) sheet += Label(c, 0, "C" + std::to_string(c + 1)) + Label(c, 1, "x");
  ImportRig rig("LB{F10}{Enter}{F10}{F10}{Enter}{Enter}");
  rig.write_data("WIDE.WK1", sheet + Eof());
  rig.run();
  const int done = rig.first_showing("T r a n s f e r   C o m p l e t e");
  ASSERT_GE(done, 0);
  EXPECT_NE(rig.snapshots()[static_cast<size_t>(done)].find(
                "Columns 129 to 200 were left out: a database holds no more than 128 fields."),
            std::string::npos);
  const DatabaseDump dump = rig.records("WIDE");
  ASSERT_EQ(dump.fields.size(), 128u);
  EXPECT_EQ(dump.fields.back(), "C128 C 1.0");
  EXPECT_EQ(dump.records, (std::vector<std::string>{std::string(128, 'x')}));
}

TEST(LotusImport, SettingsSavedInTheEditorAreLoadedForTheNextWorksheet) {
  // REGION 12 wide, AMOUNT 10 wide; F9: the first letter (A), a description; then Esc back out.
  const std::string sales = Bof() + Dimensions(0, 0, 1, 1) + Label(0, 0, "Region") + Label(1, 0, "Amount") +
                            Label(0, 1, "North") + Number(1, 1, 12.5) + Eof();
  ImportRig saving(
      "LB{F10}{Enter}{F10}{Tab}{Tab}{Tab}12{Enter}{Tab}{Tab}{Tab}10{F9}{Enter}Monthly sales{Enter}"
      "{Esc}{Esc}{Esc}{Esc}{Esc}");
  saving.write_data("SALES.WK1", sales);
  saving.run();
  EXPECT_EQ(saving.read_data("KVIMPORT.S2A"),
            "Monthly sales\r\n2,1,2,0,0,44,0,0,0,0\r\n1,\"REGION\",67,12,2,0,0\r\n1,\"AMOUNT\",78,10,2,0,0\r\n");
  EXPECT_EQ(saving.shared.database_name, "OLD");

  // Another worksheet: F9 on the options, letter A; the names come from the worksheet, the rest
  // from the settings.
  ImportRig loading("LB{F10}{Enter}{F9}A{F10}{Enter}{Enter}");
  loading.write_data("KVIMPORT.S2A", saving.read_data("KVIMPORT.S2A"));
  loading.write_data("WEST.WK1", Bof() + Dimensions(0, 0, 1, 1) + Label(0, 0, "Area") + Label(1, 0, "Total") +
                                     Label(0, 1, "East") + Number(1, 1, 7.25) + Eof());
  loading.run();
  const DatabaseDump dump = loading.records("WEST");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"AREA C 12.0", "TOTAL N 10.2"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"East              7.25"}));
}

}  // namespace
}  // namespace kv::test
