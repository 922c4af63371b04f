// Bad input during an export: an index out of step with its database, a damaged index file, a full
// disk and a write-protected output drive. Each ends on the screen the program gives for it and in
// the main menu; the output file keeps what was written and the database files are not touched.
#include <gtest/gtest.h>

#include "tests/export/export_samples.h"

namespace kv::test {
namespace {

std::string HostBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScreenHas(const std::string& snapshot, const std::string& text) {
  return snapshot.find(text) != std::string::npos;
}

TEST(ExportBadInput, IndexOutOfStepStopsAtTheEngineErrorAndKeepsTheRecordsWritten) {
  // The index holds 12 records; the record file is made again with 8. In name order the third entry
  // is record 11, which the file no longer has.
  const std::vector<std::string> names = {"A", "B", "D", "F", "G", "H", "I", "Z", "J", "K", "C", "E"};
  std::vector<Row> rows;
  for (size_t i = 0; i < names.size(); ++i) rows.push_back({names[i], std::to_string(i + 1)});
  ExportRig rig("C{Enter}{F10}{F3}{F10}{Down}{Down}N{F10}E");
  rig.Build("SHORT", {{"NAME", 'C', 4}, {"NO", 'N', 3}}, rows);
  rig.AddIndex("SHORT", "BYNAME", "NAME");
  rig.Build("SHORT", {{"NAME", 'C', 4}, {"NO", 'N', 3}}, std::vector<Row>(rows.begin(), rows.begin() + 8));
  rig.Open("SHORT", {"BYNAME"}, 1);
  const std::string dbf = HostBytes(rig.data_file("SHORT.DBF")), ndx = HostBytes(rig.data_file("BYNAME.NDX"));
  rig.Run();
  ASSERT_FALSE(rig.snapshots().empty());
  const std::string& error = rig.snapshots().back();
  EXPECT_TRUE(ScreenHas(error, "Data File: Limit: Rec. # out of range")) << error;
  EXPECT_TRUE(ScreenHas(error, "Exit to Main Menu")) << error;
  EXPECT_FALSE(ScreenHas(error, "Re-try")) << error;
  EXPECT_EQ(rig.Output("SHORT.ASC"), "\"A\",1,,\r\n\"B\",2,,\r\n");
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.shared.menu_request, 1);
  EXPECT_EQ(HostBytes(rig.data_file("SHORT.DBF")), dbf);
  EXPECT_EQ(HostBytes(rig.data_file("BYNAME.NDX")), ndx);
}

TEST(ExportBadInput, DamagedIndexShowsTheEngineErrorBeforeAnyFileIsWritten) {
  ExportRig rig("C{Enter}E");
  rig.Build("PEOPLE", kPeople, PeopleRows(300));
  rig.AddIndex("PEOPLE", "BYNAME", "NAME");
  rig.Open("PEOPLE", {"BYNAME"}, 1);
  // Every page below the header becomes garbage.
  std::string ndx = HostBytes(rig.data_file("BYNAME.NDX"));
  ASSERT_GT(ndx.size(), 2048u);
  std::fill(ndx.begin() + 512, ndx.end(), '\xFF');
  std::ofstream(rig.data_file("BYNAME.NDX"), std::ios::binary) << ndx;
  const std::string dbf = HostBytes(rig.data_file("PEOPLE.DBF"));
  rig.Run();
  ASSERT_FALSE(rig.snapshots().empty());
  EXPECT_TRUE(ScreenHas(rig.snapshots().back(), "Index File: Corrupt")) << rig.snapshots().back();
  EXPECT_FALSE(rig.OutputExists("PEOPLE.ASC"));
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.shared.menu_request, 1);
  EXPECT_EQ(HostBytes(rig.data_file("PEOPLE.DBF")), dbf);
  EXPECT_EQ(HostBytes(rig.data_file("BYNAME.NDX")), ndx);
}

TEST(ExportBadInput, FullDiskAndWriteProtectedDriveReachTheErrorHandler) {
  struct Case {
    const char* what;
    ExportRigOptions options;
    std::string message;
    size_t at_least, at_most;  // bytes that reach the disk
  };
  ExportRigOptions full;
  full.d_capacity = 1500;
  ExportRigOptions protected_drive;
  protected_drive.drives = {'C', 'D'};
  protected_drive.read_only = {'D'};
  const Case cases[] = {
      {"full disk: what fitted stays", full, "Disk Full", 1000, 1500},
      {"write-protected: no file", protected_drive, "Disk write-protected", 0, 0},
  };
  for (const Case& c : cases) {
    ExportRig rig(kDefaultExport + "{Enter}", c.options);
    rig.Build("PEOPLE", kPeople, PeopleRows(200));
    rig.Open("PEOPLE");
    rig.shared.data_drive = "D:";
    rig.shared.data_path = "\\";
    rig.Run();
    ASSERT_FALSE(rig.snapshots().empty()) << c.what;
    EXPECT_TRUE(ScreenHas(rig.snapshots().back(), c.message)) << c.what << "\n" << rig.snapshots().back();
    const std::string written = rig.Output("PEOPLE.ASC", 'D', "");
    EXPECT_GE(written.size(), c.at_least) << c.what;
    EXPECT_LE(written.size(), c.at_most) << c.what;
    EXPECT_EQ(PeopleFile(Records(1, 200)).substr(0, written.size()), written) << c.what;
    EXPECT_EQ(std::filesystem::exists(rig.folder('D') / "PEOPLE.ASC"), c.at_most > 0) << c.what;
    EXPECT_EQ(rig.main_menu_starts, 1) << c.what;
    EXPECT_FALSE(rig.keys_ran_out) << c.what;
  }
}

// An index whose interior entries all lead to the same leaf (tests/fixtures/damaged): the walk ends
// with the engine's "Corrupt" after the twelve keys instead of writing them again and again.
TEST(ExportBadInput, AnIndexThatLeadsToTheSameLeafAgainAndAgainEndsAsCorrupt) {
  ExportRig rig(kDefaultExport + "E");
  for (const char* name : {"REPEAT.DBF", "REPEAT.NDX"}) {
    std::filesystem::copy_file(std::filesystem::path(KV_FIXTURES_DIR) / "damaged" / name, rig.data_file(name));
  }
  rig.Open("REPEAT", {"REPEAT"}, 1);
  rig.Run();
  EXPECT_FALSE(rig.keys_ran_out);
  EXPECT_EQ(rig.main_menu_starts, 1);
  ASSERT_FALSE(rig.snapshots().empty());
  EXPECT_TRUE(ScreenHas(rig.snapshots().back(), "Corrupt")) << rig.snapshots().back();
  // The count pass meets the damage first: at most the twelve records are written.
  const std::string written = rig.Output("REPEAT.ASC");
  EXPECT_LE(std::count(written.begin(), written.end(), '\n'), 12);
}

// An output name that a host link leading out of the drive has taken: nothing is written through
// the link, and the message says why.
TEST(ExportBadInput, AnOutputNameTakenByALinkOutsideTheDriveIsRefusedWithAMessage) {
  ExportRig rig(kDefaultExport + "{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(5));
  rig.Open("PEOPLE");
  const std::filesystem::path outside = rig.folder('C').parent_path() / "outside.txt";
  std::ofstream(outside) << "not ours";
  std::filesystem::create_symlink(outside, rig.data_file("PEOPLE.ASC"));
  rig.Run();
  ASSERT_FALSE(rig.snapshots().empty());
  EXPECT_TRUE(ScreenHas(rig.snapshots().back(), "Path error: the name is taken by a link the package will not follow"))
      << rig.snapshots().back();
  EXPECT_EQ(HostBytes(outside), "not ours");
  EXPECT_EQ(rig.main_menu_starts, 1);
}

}  // namespace
}  // namespace kv::test
