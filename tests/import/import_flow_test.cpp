// Headless runs of KVIMPORT through the screens of a delimited import, started the way the main
// menu starts it, checked on snapshots (tests/fixtures/screens/import/, KV_UPDATE_GOLDEN=1 rewrites
// them) and on the database it makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text_utils.h"
#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

const char* const kSales = "Region,Amount,Day\r\nNorth,12.5,7/4/86\r\n\"South, far\",3,12/25/1987\r\n";

std::string title_of(const std::string& snapshot) { return common::trim(snapshot.substr(0, snapshot.find('\n'))); }

std::vector<std::string> titles(const ImportRig& rig) {
  std::vector<std::string> out;
  for (const std::string& s : rig.snapshots()) out.push_back(title_of(s));
  return out;
}

// Row `row` (from 1) of a snapshot.
std::string row_of(const std::string& snapshot, int row) {
  size_t at = 0;
  for (int r = 1; r < row; ++r) at = snapshot.find('\n', at) + 1;
  return snapshot.substr(at, snapshot.find('\n', at) - at);
}

TEST(ImportFlow, DelimitedFileThroughEveryScreenBecomesTheCurrentDatabase) {
  // Menu C, the drive/path screen, the file list, the options, the editor (the third column becomes
  // a date), the database name, the end screen.
  ImportRig rig("C{F10}{Enter}{F10}{Down}{Down}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}");
  rig.write_data("SALES.ASC", kSales);
  rig.run();
  const auto& shots = rig.snapshots();
  ASSERT_EQ(shots.size(), 13u);
  EXPECT_TRUE(matches_golden(shots[0], "import/menu"));
  EXPECT_TRUE(matches_golden(shots[1], "import/source_drive_path"));
  EXPECT_TRUE(matches_golden(shots[2], "import/source_list"));
  EXPECT_TRUE(matches_golden(shots[3], "import/ascii_options"));
  EXPECT_TRUE(matches_golden(shots[4], "import/fields_adjust"));
  EXPECT_TRUE(matches_golden(shots[10], "import/fields_adjust_date_set"));
  EXPECT_TRUE(matches_golden(shots[11], "import/target_database"));
  EXPECT_TRUE(matches_golden(shots[12], "import/transfer_complete"));

  const DatabaseDump dump = rig.records("SALES");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"REGION C 10.0", "AMOUNT N 4.1", "DAY D 8.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"North     12.519860704", "South, far 3.019871225"}));
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
  EXPECT_EQ(rig.shared.database_name, "SALES");
  EXPECT_EQ(rig.shared.data_drive, "C:");
  EXPECT_EQ(rig.shared.data_path, "\\DATA\\");
  EXPECT_EQ(rig.shared.record_count, 2);
  EXPECT_EQ(rig.shared.field_count, 3);
  EXPECT_EQ(rig.shared.record_length, 22);
  EXPECT_EQ(rig.shared.field_name[3], "DAY");
  EXPECT_EQ(rig.shared.menu_request, 0);
  EXPECT_EQ(rig.shared.slot_buffer_a[0], 0);  // the new database is closed, its buffers freed
  EXPECT_EQ(std::filesystem::file_size(rig.data_folder() / "SALES.DRF"), 256u);
}

TEST(ImportFlow, EscGoesBackExactlyOneScreenAndEditsSurviveTheDatabaseScreen) {
  // The editor's first width becomes 20; F10; Esc on the database screen, the editor, the options,
  // then the list and the drive/path screen, the menu.
  ImportRig rig("C{F10}{Enter}{F10}{Tab}{Tab}{Tab}20{Enter}{F10}{Esc}{Esc}{Esc}{F10}{Esc}{Esc}{Esc}");
  rig.write_data("SALES.ASC", kSales);
  rig.run();
  const std::vector<std::string> expected = {"D a t a   I m p o r t   M e n u",
                                             "A S C I I   F i l e   S e l e c t i o n",
                                             "A S C I I   F i l e s",
                                             "A S C I I",
                                             "F i e l d s   A d j u s t",
                                             "F i e l d s   A d j u s t",
                                             "F i e l d s   A d j u s t",
                                             "F i e l d s   A d j u s t",
                                             "F i e l d s   A d j u s t",
                                             "F i e l d s   A d j u s t",
                                             "F i e l d s   A d j u s t",
                                             "D a t a b a s e   D i r e c t o r y",
                                             "F i e l d s   A d j u s t",
                                             "A S C I I",
                                             "A S C I I   F i l e   S e l e c t i o n",
                                             "A S C I I   F i l e s",
                                             "A S C I I   F i l e   S e l e c t i o n",
                                             "D a t a   I m p o r t   M e n u"};
  EXPECT_EQ(titles(rig), expected);
  ASSERT_EQ(rig.snapshots().size(), expected.size());
  EXPECT_EQ(row_of(rig.snapshots()[12], 3).substr(33, 3), " 20");  // back in the editor, the width kept
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
  EXPECT_EQ(rig.shared.database_name, "OLD");
  EXPECT_FALSE(std::filesystem::exists(rig.data_folder() / "SALES.DBF"));
}

TEST(ImportFlow, SettingsSavedFromTheEditorAreLoadedFromTheOptionScreen) {
  // Separator ";", the second row's decimals 2, F9: letter A, a description; then Esc back out.
  ImportRig saving("C{F10}{Enter};{F10}{Down}{Tab}{Tab}{Tab}{Tab}2{F9}{Enter}Monthly sales{Enter}{Esc}{Esc}{Esc}{Esc}");
  saving.write_data("SALES.ASC", "Region;Amount\r\nNorth;12.5\r\n");
  saving.run();
  EXPECT_EQ(saving.read_data("KVIMPORT.S6A"),
            "Monthly sales\r\n2,1,2,1,10,59,0,0,0,0\r\n1,\"REGION\",67,5,0,0,0\r\n1,\"AMOUNT\",78,4,2,0,0\r\n");
  EXPECT_EQ(saving.shared.database_name, "OLD");

  // Another file of the same kind: F9 on the options, letter A. The names come from the file, the
  // types, widths and decimals from the settings; the third column is new.
  ImportRig loading("C{F10}{Enter}{F9}A{F10}{Enter}{Enter}");
  loading.write_data("KVIMPORT.S6A", saving.read_data("KVIMPORT.S6A"));
  loading.write_data("WEST.ASC", "Area;Total;Extra\r\nEast;7.25;x\r\n");
  loading.run();
  const int list = loading.first_showing("Monthly sales");
  ASSERT_GE(list, 0);
  EXPECT_TRUE(matches_golden(loading.snapshots()[static_cast<size_t>(list)], "import/settings_list"));
  EXPECT_TRUE(matches_golden(loading.snapshots()[static_cast<size_t>(list) + 1], "import/fields_adjust_loaded"));
  const DatabaseDump dump = loading.records("WEST");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"AREA C 5.0", "TOTAL N 4.2", "EXTRA C 10.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"East 7.25x         "}));
}

}  // namespace
}  // namespace kv::test
