// Headless runs of KVIMPORT reading dBase II files (menu letter D), checked on snapshots
// (tests/fixtures/screens/import/dbase2_*, KV_UPDATE_GOLDEN=1 rewrites them) and on the database they
// make: the public sample file through every screen, foreign and damaged files, a header that
// promises more records than the file holds, and the database name that is never the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text_utils.h"
#include "import/dbase2_import.h"
#include "tests/formats/dbase2_files.h"
#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

using namespace std::string_literals;

// Reads the whole file in binary mode, so CR, LF and 1Ah bytes arrive unchanged. A file that
// cannot be opened gives an empty string, not an error.
std::string public_file(const std::string& name) {
  std::ifstream in(std::string(KV_PUBLIC_FIXTURES_DIR) + "/infused__dbf/spec/fixtures/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Row `row` (from 1) of a snapshot.
std::string row_of(const std::string& snapshot, int row) {
  size_t at = 0;
  for (int r = 1; r < row; ++r) at = snapshot.find('\n', at) + 1;
  // The last row may have no line end: find then gives npos, and substr cuts the oversized length
  // down to what is left.
  return snapshot.substr(at, snapshot.find('\n', at) - at);
}

TEST(Dbase2Import, PublicSampleThroughEveryScreenBecomesTheCurrentDatabase) {
  // Menu D, the drive/path screen, the file list (EMP.DBF first), Fields Adjust with HIREDATE and
  // TERMDATE made dates, the proposed database name, the end screen.
  ImportRig rig(
      "D{F10}EMP{Enter}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Tab}{Tab}D{Enter}{Tab}{Tab}D{Enter}"
      "{F10}{Enter}{Enter}");
  rig.write_data("EMP.DBF", public_file("dbase_02.dbf"));
  rig.run();
  const auto& shots = rig.snapshots();
  // The indexes 1, 2 and size() - 2 below need this many snapshots, so the test stops here if the
  // run ended early.
  ASSERT_GE(shots.size(), 5u);
  EXPECT_TRUE(matches_golden(shots[1], "import/dbase2_source_drive_path"));
  EXPECT_TRUE(matches_golden(shots[2], "import/dbase2_source_list"));
  const int adjust = rig.first_showing("F i e l d s   A d j u s t");
  // The index is cast to size_t below, where a negative one would point far outside the vector.
  ASSERT_GT(adjust, 0);
  EXPECT_TRUE(matches_golden(shots[static_cast<size_t>(adjust)], "import/dbase2_fields_adjust"));
  EXPECT_TRUE(matches_golden(shots[shots.size() - 2], "import/dbase2_target_database"));
  EXPECT_TRUE(matches_golden(shots.back(), "import/dbase2_transfer_complete"));  // 38/28/28 and 22/22/22

  // EMP.DBF lies in the data folder, so the proposal is EMP with an A added. The dump below is
  // looked up under that name, hence the ASSERT.
  ASSERT_EQ(rig.shared.database_name, "EMPA");
  const DatabaseDump dump = rig.records("EMPA");
  // Colons in the file's field names become underscores: EMP:NMBR is stored as EMP_NMBR. The two
  // fields changed in Fields Adjust are D with width 8, stored as YYYYMMDD.
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"EMP_NMBR N 3.0", "LAST C 10.0", "FIRST C 10.0", "ADDR C 20.0",
                                                   "CITY C 15.0", "ZIP_CODE C 10.0", "PHONE C 9.0", "SSN C 11.0",
                                                   "HIREDATE D 8.0", "TERMDATE D 8.0", "CLASS C 3.0", "DEPT C 3.0",
                                                   "PAYRATE N 8.3", "START_PAY N 8.3"}));
  // The values SheetJS reads from the file (tests/import/dbase2_peer_test.cpp compares them all).
  ASSERT_EQ(dump.records.size(), 9u);
  EXPECT_EQ(dump.records[0],
            "  2Stegman   Joe       4421 W 166th ST     LAWNDALE       90260-    370-4846 257-89-963219820731        "
            "TECTCH   6.000   6.000");
  // Records are dumped without separators, so a field's offset is the sum of the widths before it.
  // 3+10+10+20+15+10+9+11 = 88 puts HIREDATE at 88, TERMDATE at 96, CLASS at 104, DEPT at 107 and
  // PAYRATE at 110.
  EXPECT_EQ(dump.records[2].substr(96, 8), "19830613");  // TERMDATE 06/13/83
  EXPECT_EQ(dump.records[4].substr(88, 8), "        ");  // HIREDATE 38/28/28 is no date
  // PAYRATE and START_PAY, 8 characters each, both fill their fields, so the two numbers touch.
  EXPECT_EQ(dump.records[4].substr(110), "3838.3833838.383");
  EXPECT_EQ(rig.shared.record_count, 9);
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
}

// Calls the conversion directly, without screens. A date with no digits is stored blank and not
// counted as a loss; a text that is no real date, such as 02/30/88, is also stored blank but adds
// one to dates_replaced.
TEST(Dbase2Import, DateTextsAreReadWithoutTheirBlanks) {
  struct Case {
    const char* text;
    const char* stored;
    int64_t replaced;
  } cases[] = {
      {"07/31/82", "19820731", 0},
      {" 7/ 4/86", "19860704", 0},
      {"12/25/1987", "19871225", 0},
      {"  /  /  ", "", 0},
      {"", "", 0},
      {"38/28/28", "", 1},
      {"02/30/88", "", 1},
      {"abc", "", 1},
  };
  for (const Case& c : cases) {
    import::FieldRow row;
    // The same text would be judged differently for another type, so the type is set before the
    // call.
    row.FieldType = import::kTypeDate;
    import::ValueLosses losses;
    import::set_dbase2_value(row, c.text, 2026, &losses);
    EXPECT_EQ(row.ValueText, c.stored) << c.text;
    EXPECT_EQ(losses.dates_replaced, c.replaced) << c.text;
  }
}

// For each bad file the run must show the error, return to the drive/path screen and leave the
// current database as it was. An empty reason means that row 8 stays blank, as it does for files
// of another dBase format.
TEST(Dbase2Import, ForeignAndDamagedFilesGetTheErrorScreenAndTheFileSelectionAgain) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;  // row 8
  } cases[] = {
      {"a dBASE III file", public_file("dbase_03.dbf"), ""},
      {"a FoxPro file", "\x30"s + dbase2_header(1, 6, {dbase2_descriptor("NAME", 'C', 5)}).substr(1) + " abcde", ""},
      {"a file of 3 bytes", "\x02\xff\xff"s, "The file ends inside its header."},
      {"65,535 records of a record length below the fields",
       dbase2_header(65535, 4, {dbase2_descriptor("NAME", 'C', 5)}) + std::string(79, 'x'),
       "Its record length is too small for its fields."},
      {"no descriptor before the end mark", dbase2_header(1, 6, {}), "Its header describes no fields."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The error, then Esc on the drive/path screen and on the import menu.
    ImportRig rig("D{F10}BAD{Enter}{Enter}{Esc}{Esc}");
    rig.write_data("BAD.DBF", c.bytes);
    rig.run();
    const int error = rig.first_showing("Not a dBase II database!");
    ASSERT_GE(error, 0);
    const std::string& shot = rig.snapshots()[static_cast<size_t>(error)];
    // The two foreign files share one golden screen; the damaged ones differ from it by their
    // reason and are checked on row 8 only.
    if (c.reason.empty()) {
      EXPECT_TRUE(matches_golden(shot, "import/dbase2_not_dbase2"));
    }
    EXPECT_EQ(common::trim(row_of(shot, 8)), c.reason);
    EXPECT_NE(row_of(rig.snapshots()[static_cast<size_t>(error) + 1], 1).find("d B A S E   I I"), std::string::npos);
    EXPECT_EQ(rig.shared.database_name, "OLD");
    // BADA is the name that would be proposed for BAD, so its absence shows that no database was
    // begun.
    EXPECT_FALSE(std::filesystem::exists(rig.data_folder() / "BADA.DBF"));
  }
}

TEST(Dbase2Import, RecordsTheHeaderPromisesButTheFileLacksAreCountedNotInvented) {
  // A header of 65,535 records in a file of 600 bytes: seven whole records and one cut short.
  std::string records;
  // Each record is 10 bytes: a blank flag, CODE in 4 and QTY in 5. For i = 1 that is " R1  11   ",
  // with the number at the left of its field.
  for (int i = 1; i <= 7; ++i) records += " R" + std::to_string(i) + "  " + std::to_string(i * 11).substr(0, 2) + "   ";
  const std::string file =
      dbase2_header(65535, 10, {dbase2_descriptor("CODE", 'C', 4), dbase2_descriptor("QTY", 'N', 5)}) +
      records.substr(0, 70) + " LAST   9";
  // 521 bytes of header, 70 of whole records and 9 of the cut one make 600, while the header
  // promises 655,350 bytes of records.
  ASSERT_EQ(file.size(), 600u);
  ImportRig rig("D{F10}CUT{Enter}{F10}{Enter}{Enter}");
  rig.write_data("CUT.DBF", file);
  rig.run();
  EXPECT_TRUE(matches_golden(rig.snapshots().back(), "import/dbase2_records_missing"));
  const DatabaseDump dump = rig.records("CUTA");
  ASSERT_EQ(dump.records.size(), 8u);
  // QTY is stored right-aligned: "11   " in the file becomes "   11".
  EXPECT_EQ(dump.records[0], "R1     11");
  // The cut record lacks only the last byte of QTY. It is kept with the characters that are there,
  // and "   9" is aligned to the full width of 5.
  EXPECT_EQ(dump.records[7], "LAST    9");
  EXPECT_EQ(rig.shared.record_count, 8);
}

TEST(Dbase2Import, FileOfManyReadsImportsEveryRecordIntact) {
  // 1,500 records of 100 bytes: the file is read in many pieces through DOS.
  auto record = [](int i) {
    const std::string number = std::to_string(i);
    std::string text = std::string(5 - number.size(), ' ') + number + "record " + number;
    // 5 characters for N and 94 for TEXT make 99; the blank flag written before each record brings
    // it to the header's 100.
    text.resize(99, '.');
    return text;
  };
  std::string file = dbase2_header(1500, 100, {dbase2_descriptor("N", 'N', 5), dbase2_descriptor("TEXT", 'C', 94)});
  for (int i = 1; i <= 1500; ++i) file += " " + record(i);
  ImportRig rig("D{F10}MANY{Enter}{F10}{Enter}{Enter}");
  rig.write_data("MANY.DBF", file);
  rig.run();
  const DatabaseDump dump = rig.records("MANYA");
  ASSERT_EQ(dump.records.size(), 1500u);
  // Each record carries its own number, so one that is lost, doubled or shifted where two reads
  // meet shows up at its index. ASSERT stops at the first difference.
  for (int i = 1; i <= 1500; ++i) ASSERT_EQ(dump.records[static_cast<size_t>(i - 1)], record(i));
}

TEST(Dbase2Import, AFieldOf255CharactersBecomesOneOf254AndTheCompleteScreenSaysSo) {
  // The Z is character 255, the one that does not fit, so the expected record of 254 letters a
  // shows that the cut is at the end.
  const std::string text = std::string(254, 'a') + "Z";
  ImportRig rig("D{F10}WIDE{Enter}{F10}{Enter}{Enter}");
  rig.write_data("WIDE.DBF", dbase2_header(1, 256, {dbase2_descriptor("LONG", 'C', 255)}) + " " + text);
  rig.run();
  const DatabaseDump dump = rig.records("WIDEA");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"LONG C 254.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{std::string(254, 'a')}));
  const std::string& complete = rig.snapshots().back();
  EXPECT_NE(complete.find("Field LONG: 255 characters wide in the file, 254 in the database."), std::string::npos)
      << complete;
}

TEST(Dbase2Import, ProposedNameNeverEqualsTheSourceAndTheSourceIsNeverTheDatabase) {
  const std::pair<const char*, const char*> names[] = {
      {"SALES", "SALESA"}, {"SALES123", "SALES124"}, {"SALES12Z", "SALES121"}, {"SALES129", "SALES12A"}};
  // A name shorter than 8 characters gets an A. A full one has its last character changed instead:
  // 3 becomes 4, 9 becomes A, and Z goes round to 1.
  for (const auto& [source, proposed] : names) EXPECT_EQ(import::name_beside_source(source), proposed) << source;

  // SALES typed over the proposal SALESA and agreed to overwrite: refused with a beep, asked again.
  ImportRig rig("D{F10}SALES{Enter}{F10}SALES{Enter}YSALESB{Enter}{Enter}");
  const std::string file = dbase2_header(1, 4, {dbase2_descriptor("NAME", 'C', 3)}) + " abc";
  rig.write_data("SALES.DBF", file);
  rig.run();
  // The source must be the same byte for byte, although overwriting it was agreed to with Y.
  EXPECT_EQ(rig.read_data("SALES.DBF"), file);
  EXPECT_EQ(rig.shared.database_name, "SALESB");
  EXPECT_EQ(rig.records("SALESB").records, (std::vector<std::string>{"abc"}));
  EXPECT_GE(rig.rig.error_beeps(), 1);
}

TEST(Dbase2Import, ASourceOutsideTheDataDirectoryProposesItsOwnName) {
  // The path \OTHER\ typed on the drive/path screen; the database goes to the data directory.
  ImportRig rig("D{Enter}\\OTHER\\{F10}SALES{Enter}{F10}{Enter}{Enter}");
  std::filesystem::create_directories(rig.data_folder().parent_path() / "OTHER");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the run reads it.
  std::ofstream(rig.data_folder().parent_path() / "OTHER" / "SALES.DBF", std::ios::binary)
      << dbase2_header(1, 4, {dbase2_descriptor("NAME", 'C', 3)}) + " abc";
  rig.run();
  const int dialog = rig.first_showing("D a t a b a s e   D i r e c t o r y");
  ASSERT_GE(dialog, 0);
  // The name field is 8 wide and filled with underscores. SALES needs no added A here, because the
  // source is in another directory and cannot be overwritten by the new database.
  EXPECT_NE(rig.snapshots()[static_cast<size_t>(dialog)].find("Enter name for new Database : SALES___"),
            std::string::npos);
  EXPECT_EQ(rig.shared.database_name, "SALES");
  EXPECT_EQ(rig.records("SALES").records, (std::vector<std::string>{"abc"}));
}

TEST(Dbase2Import, EscInFieldsAdjustGoesBackToTheFileSelection) {
  ImportRig rig("D{F10}EMP{Enter}{Esc}{Esc}{Esc}");
  rig.write_data("EMP.DBF", public_file("dbase_02.dbf"));
  rig.run();
  std::vector<std::string> titles;
  // Row 1 holds the screen's title, so the list of titles is the path taken through the screens.
  for (const std::string& s : rig.snapshots()) titles.push_back(common::trim(row_of(s, 1)));
  // The list is shown again for each letter of the name typed.
  const std::string list = "D B F    F i l e s";
  // Four lists are one on entry and one for each letter of EMP. The first Esc leaves Fields Adjust
  // for the drive/path screen, the second leads to the menu, and the third ends the run without
  // another snapshot.
  EXPECT_EQ(titles, (std::vector<std::string>{"D a t a   I m p o r t   M e n u", "d B A S E   I I", list, list, list,
                                              list, "F i e l d s   A d j u s t", "d B A S E   I I",
                                              "D a t a   I m p o r t   M e n u"}));
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

}  // namespace
}  // namespace kv::test
