// KVIMPORT reading PFS files through every screen: the dialog with its empty extension, the widths
// and names passes, the records with their own record numbers; a file of several form pages with
// items split across blocks; and damaged files refused or cut short with a message.
#include <gtest/gtest.h>

#include "formats/pfs_writer.h"
#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string pfs_file(const std::vector<std::string>& names, const std::vector<int>& widths, const Rows& rows) {
  formats::MemoryRandomSink sink;
  formats::PfsWriter writer(sink);
  std::vector<formats::PfsFormField> form;
  for (size_t i = 0; i < names.size(); ++i) form.push_back({names[i], widths[i]});
  writer.write_form(form);
  for (const auto& r : rows) {
    std::vector<std::string_view> values(r.begin(), r.end());
    writer.write_record(values);
  }
  writer.finish();
  return sink.bytes();
}

void set_word(std::string& file, size_t block, size_t offset, uint16_t value) {
  file[block * 128 + offset] = static_cast<char>(value & 0xFF);
  file[block * 128 + offset + 1] = static_cast<char>(value >> 8);
}

const Rows kClients = {{"Smith", "Leeds", "07-04-1986"}, {"Jones", "York", ""}, {"O'Hara", "", "12-25-1987"}};

TEST(PfsImport, FileThroughEveryScreenBecomesTheCurrentDatabase) {
  // Menu P, the drive/path/extension screen, the file list, the editor (the third field becomes a
  // date), the database name, the end screen.
  ImportRig rig("P{F10}{Enter}{Down}{Down}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}");
  rig.write_data("CLIENTS", pfs_file({"Last name", "City", "Born"}, {12, 10, 8}, kClients));
  rig.run();
  const auto& shots = rig.snapshots();
  ASSERT_GE(shots.size(), 4u);
  EXPECT_TRUE(matches_golden(shots[1], "import/pfs_drive_path"));
  EXPECT_TRUE(matches_golden(shots[2], "import/pfs_files"));
  EXPECT_TRUE(matches_golden(shots[3], "import/pfs_fields_adjust"));
  const DatabaseDump dump = rig.records("CLIENTS");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"LAST_NAME C 6.0", "CITY C 5.0", "BORN D 8.0"}));
  EXPECT_EQ(dump.records,
            (std::vector<std::string>{"Smith Leeds19860704", "Jones York         ", "O'Hara     19871225"}));
  EXPECT_EQ(rig.shared.database_name, "CLIENTS");
}

TEST(PfsImport, FormsOfSeveralPagesAndLongValuesComeBackWhole) {
  std::vector<std::string> names;
  std::vector<int> widths;
  std::vector<std::string> values;
  for (int i = 0; i < 30; ++i) {
    names.push_back("F" + std::to_string(i + 1));
    widths.push_back(i == 4 ? 200 : 8);
    values.push_back(i == 4 ? std::string(150, '=') + "end" : "v-" + std::to_string(i + 1));
  }
  ImportRig rig("P{F10}{Enter}{F10}{Enter}{Enter}");
  rig.write_data("WIDE", pfs_file(names, widths, {values, values}));
  rig.run();
  const DatabaseDump dump = rig.records("WIDE");
  ASSERT_EQ(dump.fields.size(), 30u);
  EXPECT_EQ(dump.fields[29], "F30 C 4.0");
  EXPECT_EQ(dump.fields[4], "F5 C 153.0");
  ASSERT_EQ(dump.records.size(), 2u);
  EXPECT_NE(dump.records[1].find(std::string(150, '=') + "end"), std::string::npos);
  EXPECT_EQ(dump.records[1].substr(dump.records[1].size() - 4), "v-30");
}

TEST(PfsImport, DamagedFilesAreRefusedWithWhatIsWrong) {
  struct Case {
    const char* what;
    void (*patch)(std::string&);
    std::string shown;
  } cases[] = {
      {"header names no form", [](std::string& f) { set_word(f, 0, 0, 9999); },
       "the header names blocks the file does not have"},
      {"records in a loop", [](std::string& f) { set_word(f, 124, 10, 124); }, "comes back to block 124"},
      {"a run of 0",
       [](std::string& f) {
         f[126 * 128 + 16] = 1;
         f[126 * 128 + 17] = 0;
       },
       "repeats a character 0 times"},
      {"no records", [](std::string& f) { set_word(f, 0, 8, 0); }, "does not contain any records !!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The message, Enter: the drive/path screen; Esc: the import menu; Esc: the main menu.
    ImportRig rig("P{F10}{Enter}{Enter}{Esc}{Esc}");
    std::string file = pfs_file({"NAME", "CITY"}, {10, 10}, kClients);
    c.patch(file);
    rig.write_data("CLIENTS", file);
    rig.run();
    EXPECT_GE(rig.first_showing(c.shown), 0);
    EXPECT_FALSE(std::filesystem::exists(rig.data_folder() / "CLIENTS.DBF"));
    EXPECT_EQ(rig.shared.database_name, "OLD");
  }
}

TEST(PfsImport, RecordNumbersOutsideTheRecordsSoFarAreAppended) {
  std::string file = pfs_file({"NAME", "CITY"}, {10, 10}, kClients);
  set_word(file, 125, 6, 999);  // record 2 calls itself record 999
  set_word(file, 124, 6, 0);    // record 3 calls itself record 0
  ImportRig rig("P{F10}{Enter}{F10}{Enter}{Enter}");
  rig.write_data("CLIENTS", file);
  rig.run();
  const DatabaseDump dump = rig.records("CLIENTS");
  ASSERT_EQ(dump.records.size(), 3u);
  EXPECT_EQ(dump.records[1].substr(0, 5), "Jones");
  EXPECT_EQ(dump.records[2].substr(0, 6), "O'Hara");
}

TEST(PfsImport, DamageMetDuringTheTransferKeepsTheRecordsBeforeIt) {
  std::string file = pfs_file({"NAME", "CITY"}, {10, 10}, kClients);
  set_word(file, 125, 8, 125);  // record 2 names itself as the next record
  ImportRig rig("P{F10}{Enter}{F10}{Enter}{Enter}");
  rig.write_data("CLIENTS", file);
  rig.run();
  EXPECT_EQ(rig.records("CLIENTS").records.size(), 2u);
  const int done = rig.first_showing("T r a n s f e r   C o m p l e t e");
  ASSERT_GE(done, 0);
  EXPECT_NE(rig.snapshots()[static_cast<size_t>(done)].find("damaged after record 2"), std::string::npos);
}

}  // namespace
}  // namespace kv::test
