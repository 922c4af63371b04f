// Whole worksheet exports through KVEXPORT's screens: the version menu and the output file dialog
// of each kind on golden snapshots, the file read back by the worksheet codec, Esc back through the
// menus, and more records than a worksheet takes with the report on the Transfer Complete screen.
#include <gtest/gtest.h>

#include <map>

#include "formats/lotus_reader.h"
#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

bool ScreenHas(const std::string& snapshot, const std::string& text) {
  return snapshot.find(text) != std::string::npos;
}

// Rows and columns count from 0, with the field names in row 0, so record i stands in row i. The
// -1 values can't be mistaken for a real last column or row.
struct Sheet {
  uint16_t version = 0;
  int last_column = -1, last_row = -1;
  std::map<int, uint8_t> widths;
  std::map<std::pair<uint32_t, uint32_t>, std::string> cells;  // (row, column): text or number
  std::map<std::pair<uint32_t, uint32_t>, uint8_t> formats;
};

// Reads the leading records by fixed offsets and the cells through the codec, so the header checks
// don't depend on the reader. The bytes must hold at least the first 18: six of BOF and twelve of
// DIMENSIONS, whose last column is at 14 and last row at 16.
Sheet ReadSheet(const std::string& bytes) {
  Sheet sheet;
  formats::MemorySource source(bytes);
  formats::LotusRecordReader reader(source);
  formats::LotusRecord record;
  formats::LotusCell cell;
  // The BOF, DIMENSIONS and COLUMN WIDTH data are read here from the bytes themselves.
  sheet.version = static_cast<uint16_t>(static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8);
  sheet.last_column = static_cast<uint8_t>(bytes[14]) | static_cast<uint8_t>(bytes[15]) << 8;
  sheet.last_row = static_cast<uint8_t>(bytes[16]) | static_cast<uint8_t>(bytes[17]) << 8;
  // A width record takes 7 bytes: a 4-byte head, the column in two bytes and the width in one. The
  // loop ends at the first record of another type.
  for (size_t at = 18; at + 7 <= bytes.size() && bytes[at] == 8; at += 7) {
    sheet.widths[static_cast<uint8_t>(bytes[at + 4])] = static_cast<uint8_t>(bytes[at + 6]);
  }
  while (reader.Next(record)) {
    if (!formats::IsLotusCell(record.type) || !formats::DecodeCell(record, cell)) continue;
    char number[32];
    // %g drops trailing zeros, so numbers compare as short texts such as "21.5" and "31413".
    std::snprintf(number, sizeof number, "%g", cell.number);
    sheet.cells[{cell.row, cell.column}] = cell.is_text() ? cell.text : std::string(number);
    sheet.formats[{cell.row, cell.column}] = cell.format;
  }
  // Checked after the loop, so that reading cut short by a fault does not pass for a smaller
  // sheet.
  EXPECT_EQ(reader.Fault(), formats::LotusFault::kNone);
  return sheet;
}

// Version letter, the file name, the range, all fields (no option screen), the end screen. the complete screen.
std::string ExportKeys(char version) { return std::string("L") + version + "{Enter}{F10}{F3}{F10}{Enter}"; }

// Follows one export from the menus to the file: two golden screens, then the header values, the
// first record's cells and the format bytes.
TEST(LotusExport, ScreensAndTheWorksheetWritten) {
  ExportRig rig(ExportKeys('B'));
  rig.Build("PEOPLE", kPeople, PeopleRows(3));
  rig.Open("PEOPLE");
  rig.Run();
  ASSERT_GE(rig.snapshots().size(), 3u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[1], "export/lotus_version_menu"));
  EXPECT_TRUE(matches_golden(rig.snapshots()[2], "export/lotus_file_dialog"));
  const std::string bytes = rig.Output("PEOPLE.WK1");
  EXPECT_EQ(bytes.size() % 512, 0u);
  const Sheet sheet = ReadSheet(bytes);
  EXPECT_EQ(sheet.version, 0x0406);
  EXPECT_EQ(sheet.last_column, 4);
  EXPECT_EQ(sheet.last_row, 3);
  // NAME, CITY and AGE come out one wider than their field lengths 10, 8 and 5; BORN (12) and PAID
  // (5) don't follow that rule from their lengths 8 and 1.
  EXPECT_EQ(sheet.widths, (std::map<int, uint8_t>{{0, 11}, {1, 9}, {2, 6}, {3, 12}, {4, 5}}));
  using Key = std::pair<uint32_t, uint32_t>;
  // Record 1 is P1, Oslo, 20 + 1 with .5, January 1 1986 and T. The date is expected as a day
  // number, 31413, not as text.
  const std::map<Key, std::string> expected_first_rows = {
      {{0, 0}, "NAME"}, {{0, 1}, "CITY"}, {{0, 2}, "AGE"},  {{0, 3}, "BORN"},  {{0, 4}, "PAID"},
      {{1, 0}, "P1"},   {{1, 1}, "Oslo"}, {{1, 2}, "21.5"}, {{1, 3}, "31413"}, {{1, 4}, "T"},
  };
  for (const auto& [key, text] : expected_first_rows) EXPECT_EQ(sheet.cells.at(key), text);
  // Five columns by four rows, the names and three records: rows 2 and 3 are covered only by this
  // count and by the last row above.
  EXPECT_EQ(sheet.cells.size(), 5u * 4u);
  EXPECT_EQ(sheet.formats.at(Key{1, 2}), 0x81);  // AGE has one decimal
  EXPECT_EQ(sheet.formats.at(Key{1, 3}), 0xF2);
  EXPECT_EQ(sheet.formats.at(Key{1, 0}), 0xFF);
  EXPECT_EQ(rig.main_menu_starts, 1);
}

// B and D write the same version word, so the file extension and the dialog's prompt are what tell
// them apart.
TEST(LotusExport, EachVersionWritesItsExtensionAndVersionWord) {
  struct Case {
    char letter;
    const char* file;
    uint16_t version;
    const char* prompt;
  } cases[] = {
      {'A', "PEOPLE.WKS", 0x0404, "Enter name for 1-2-3 file"},
      {'B', "PEOPLE.WK1", 0x0406, "Enter name for 1-2-3 file"},
      {'C', "PEOPLE.WRK", 0x0405, "Enter name for Symphony file"},
      {'D', "PEOPLE.WR1", 0x0406, "Enter name for Symphony file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each letter gets its own rig, so a file found under the expected name comes from this run.
    ExportRig rig(ExportKeys(c.letter));
    rig.Build("PEOPLE", kPeople, PeopleRows(2));
    rig.Open("PEOPLE");
    rig.Run();
    ASSERT_GE(rig.snapshots().size(), 3u);
    EXPECT_TRUE(ScreenHas(rig.snapshots()[2], c.prompt));
    EXPECT_EQ(ReadSheet(rig.Output(c.file)).version, c.version);
  }
}

// The three Esc keys lead from the dialog to the version menu, then to the export menu, then out
// to the main menu. The last step adds no snapshot, which makes five.
TEST(LotusExport, EscInTheDialogGoesBackToTheVersionMenuAndFromThereToTheExportMenu) {
  ExportRig rig("LC{Esc}{Esc}{Esc}");
  rig.Build("PEOPLE", kPeople, PeopleRows(2));
  rig.Open("PEOPLE");
  rig.Run();
  const auto& s = rig.snapshots();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_TRUE(ScreenHas(s[1], "L o t u s   E x p o r t   M e n u"));
  EXPECT_TRUE(ScreenHas(s[2], "S Y M P H O N Y"));
  EXPECT_TRUE(ScreenHas(s[3], "L o t u s   E x p o r t   M e n u"));
  EXPECT_TRUE(ScreenHas(s[4], "D a t a   E x p o r t   M e n u"));
  EXPECT_EQ(rig.main_menu_starts, 1);
}

// Of 3000 records, 2048 are written and 3000 - 2048 = 952 left out, yet the exported count on the
// screen still says 3000.
TEST(LotusExport, MoreRecordsThanAWorksheetTakesAreCountedOnTheCompleteScreen) {
  ExportRig rig(ExportKeys('B'));
  rig.Build("PEOPLE", kPeople, PeopleRows(3000));
  rig.Open("PEOPLE");
  rig.Run();
  const std::string& done = rig.snapshots().back();
  EXPECT_TRUE(ScreenHas(done, "T r a n s f e r   C o m p l e t e"));
  EXPECT_TRUE(ScreenHas(done, "Records exported: 3000"));
  EXPECT_TRUE(ScreenHas(done, "Written 2,048, left out 952: a worksheet holds no more than 2,048 rows."));
  const std::string bytes = rig.Output("PEOPLE.WK1");
  EXPECT_EQ(bytes.size() % 512, 0u);
  const Sheet sheet = ReadSheet(bytes);
  // The name line takes row 0 and is not counted against the 2,048, so the last record lands in
  // row 2048.
  EXPECT_EQ(sheet.last_row, 2048);
  EXPECT_EQ(sheet.cells.at({2048, 0}), "P2048");
  // Shows that the cells themselves stop there, not just the last row given in the header.
  EXPECT_EQ(sheet.cells.count({2049, 0}), 0u);
  EXPECT_EQ(rig.main_menu_starts, 1);
}

}  // namespace
}  // namespace kv::test
