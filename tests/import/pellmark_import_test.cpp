// KVIMPORT reading Pellmark II databases through every screen: the version menu, the list of the
// databases of a directory, the record count of the descriptor, the header's names and widths, the
// records; and the refusals of empty, missing and damaged databases.
#include <gtest/gtest.h>

#include "formats/pellmark_files.h"
#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

const char* const kHeader = "3\r\nName\r\n8\r\nAge\r\n3\r\nBorn\r\n10\r\n";
const char* const kData = "Smith    4207-04-1986   Jones     7  -  -       ";

void write_adress(ImportRig& rig, uint16_t count, std::string_view data = kData) {
  rig.write_data("ADRESSDR.DTA", formats::pellmark_descriptor(count, "01-02-1990"));
  rig.write_data("ADRESSHD.DTA", kHeader);
  rig.write_data("ADRESSIX.DTA", std::string(data));
}

TEST(PellmarkImport, Version2DatabaseThroughEveryScreen) {
  // Menu A, version B, the drive/path screen, the database list, the editor (the third field
  // becomes a date), the database name, the end screen.
  ImportRig rig("AB{F10}{Enter}{Down}{Down}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}");
  write_adress(rig, 2);
  rig.write_data("OTHER.DTA", "x");
  rig.run();
  const auto& shots = rig.snapshots();
  ASSERT_GE(shots.size(), 5u);
  EXPECT_TRUE(matches_golden(shots[1], "import/pellmark_versions"));
  EXPECT_TRUE(matches_golden(shots[2], "import/pellmark_drive_path"));
  EXPECT_TRUE(matches_golden(shots[3], "import/pellmark_databases"));
  EXPECT_TRUE(matches_golden(shots[4], "import/pellmark_fields_adjust"));
  const DatabaseDump dump = rig.records("ADRESS");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"NAME C 8.0", "AGE C 3.0", "BORN D 8.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"Smith    4219860704", "Jones     7        "}));
  EXPECT_EQ(rig.shared.database_name, "ADRESS");
}

TEST(PellmarkImport, Version1CountsTheWholeRecordsOfTheDataFile) {
  // The descriptor is not read for version 1.x: its count of 0 does not matter. A piece of a third
  // record at the end is no record.
  ImportRig rig("AA{F10}{Enter}{F10}{Enter}{Enter}");
  write_adress(rig, 0, std::string(kData) + "Brown");
  rig.run();
  EXPECT_EQ(rig.records("ADRESS").records.size(), 2u);
}

TEST(PellmarkImport, Version1WithoutAWholeRecordIsRefused) {
  ImportRig rig("AA{F10}{Enter}{Enter}{F10}{Esc}{Esc}{Esc}{Esc}");
  write_adress(rig, 5, "Brown");
  rig.run();
  EXPECT_GE(rig.first_showing("ADRESS does not contain any records !!!"), 0);
  EXPECT_FALSE(std::filesystem::exists(rig.data_folder() / "ADRESS.DBF"));
}

TEST(PellmarkImport, DataFilesLongerThan64KBLoseNoRecord) {
  // 4,000 records of 24 bytes: the data file is read in pieces, none of them as long as 64 KB.
  std::string data;
  for (int i = 0; i < 4000; ++i) {
    std::string name = "N" + std::to_string(i);
    name.resize(8, ' ');
    data += name + " 42" + "07-04-1986" + "   ";
  }
  ImportRig rig("AB{F10}{Enter}{F10}{Enter}{Enter}");
  write_adress(rig, 4000, data);
  rig.run();
  const DatabaseDump dump = rig.records("ADRESS");
  ASSERT_EQ(dump.records.size(), 4000u);
  EXPECT_EQ(dump.records.back().substr(0, 8), "N3999   ");
}

TEST(PellmarkImport, TypedNameFindsTheDatabase) {
  ImportRig rig("AB{F10}adress{Enter}{F10}{Enter}{Enter}");
  write_adress(rig, 2);
  rig.write_data("ABCDR.DTA", formats::pellmark_descriptor(1, "01-02-1990"));
  rig.run();
  EXPECT_EQ(rig.records("ADRESS").records.size(), 2u);
}

TEST(PellmarkImport, ADataFileShorterThanItsCountKeepsItsRecordsAndSaysSo) {
  ImportRig rig("AB{F10}{Enter}{F10}{Enter}{Enter}");
  write_adress(rig, 5, std::string(kData) + "Brown");
  rig.run();
  EXPECT_EQ(rig.records("ADRESS").records.size(), 2u);
  const int done = rig.first_showing("T r a n s f e r   C o m p l e t e");
  ASSERT_GE(done, 0);
  EXPECT_NE(rig.snapshots()[static_cast<size_t>(done)].find("ADRESSIX.DTA ends after record 2 of 5"),
            std::string::npos);
}

TEST(PellmarkImport, RefusalScreens) {
  ImportRig empty("AB{F10}{Enter}{Enter}{F10}{Esc}{Esc}{Esc}{Esc}");
  write_adress(empty, 0);
  empty.run();
  const int no_records = empty.first_showing("does not contain any records");
  ASSERT_GE(no_records, 0);
  EXPECT_TRUE(matches_golden(empty.snapshots()[static_cast<size_t>(no_records)], "import/pellmark_no_records"));
  ImportRig damaged("AB{F10}{Enter}{Enter}{F10}{Esc}{Esc}{Esc}{Esc}");
  write_adress(damaged, 2);
  damaged.write_data("ADRESSHD.DTA", "1\r\nA\r\nwide\r\n");
  damaged.run();
  const int corrupt = damaged.first_showing("not found or corrupt");
  ASSERT_GE(corrupt, 0);
  EXPECT_TRUE(matches_golden(damaged.snapshots()[static_cast<size_t>(corrupt)], "import/pellmark_corrupt"));
}

TEST(PellmarkImport, RefusedDatabasesSayWhyAndGoBackToTheList) {
  struct Case {
    const char* what;
    uint16_t count;
    const char* header;  // nullptr: no header file
    std::string shown;
  } cases[] = {
      {"no records", 0, kHeader, "ADRESS does not contain any records !!!"},
      {"no header file", 2, nullptr, "C:\\DATA\\ADRESSHD.DTA not found or corrupt !!!"},
      {"a width that is no number", 2, "2\r\nA\r\n5\r\nB\r\nwide\r\n", "line 5 is not a field width"},
      {"more fields than the header holds", 2, "4\r\nA\r\n5\r\n", "the header ends before line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The message, Enter: the database list again; Esc three times: the drive/path screen, the
    // version menu, the import menu, then the main menu.
    ImportRig rig("AB{F10}{Enter}{Enter}{F10}{Esc}{Esc}{Esc}{Esc}");
    write_adress(rig, c.count);
    if (c.header != nullptr) {
      rig.write_data("ADRESSHD.DTA", c.header);
    } else {
      std::filesystem::remove(rig.data_folder() / "ADRESSHD.DTA");
    }
    rig.run();
    const int shown = rig.first_showing(c.shown);
    ASSERT_GE(shown, 0);
    EXPECT_GE(rig.first_showing("D a t a b a s e s", static_cast<size_t>(shown)), 0);
    EXPECT_FALSE(std::filesystem::exists(rig.data_folder() / "ADRESS.DBF"));
    EXPECT_EQ(rig.shared.database_name, "OLD");
  }
}

}  // namespace
}  // namespace kv::test
