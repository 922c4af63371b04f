// KVINSTAL runs: a fresh disk, the target and source drives, the diskette prompts, the copies with
// the DOS wildcard rules, and every step that ends the installer early.
#include "install/kvinstal.h"

#include <gtest/gtest.h>

#include "tests/install/install_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Kvinstal, InstallsOnAFreshDiskFromTheFiveDiskettes) {
  InstallRig rig;
  ASSERT_TRUE(rig.run("", kAllDisks));
  EXPECT_TRUE(matches_golden(rig.screen(), "install/fresh_disk_final"));
  EXPECT_EQ(rig.where(), "C:\\KORVAN");

  // KV*.* of every diskette and PRINTER.DTA; not README.TXT, not the sample folder's subfolder.
  EXPECT_EQ(names_in(rig.host('C') / "KORVAN"),
            (std::vector<std::string>{"KV.BAT", "KVCHECK.EXE", "KVCOPY.EXE", "KVEXPORT.EXE", "KVIMPORT.EXE",
                                      "KVINDEX.EXE", "KVINSTAL.EXE", "KVMAIN.EXE", "KVREPRTD.EXE", "KVRTI.EXE",
                                      "KVSTART.EXE", "PRINTER.DTA", "SAMPLE/"}));
  EXPECT_EQ(names_in(rig.host('C') / "KORVAN" / "SAMPLE"), (std::vector<std::string>{"CUSTOMER.DBF", "ORDERS.ASC"}));
  EXPECT_EQ(rig.bytes('C', "KORVAN/SAMPLE/CUSTOMER.DBF"), std::string(3000, 'c'));
  EXPECT_EQ(rig.bytes('C', "KORVAN/KVMAIN.EXE"), pc::program_file_text("KVMAIN"));
  EXPECT_EQ(rig.bytes('C', "KV.BAT"), "CD\\KORVAN\r\nKV\r\nCD ..\r\n");
  EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), "BUFFERS=32\r\nFILES=24\r\n");
  EXPECT_FALSE(rig.exists('C', "CONFIG.OLD"));

  // Each diskette is asked for once, named as the table names it, on the source drive.
  EXPECT_TRUE(rig.printed("Creating a CONFIG.SYS file in the root directory."));
  EXPECT_TRUE(rig.printed("Installing START DISK"));
  EXPECT_TRUE(rig.printed("Installing SAMPLE DATA"));
  ASSERT_EQ(rig.snapshots().size(), 4u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "install/program_disk_prompt"));
}

// A second run over an installed disk: the directories exist, the files are replaced, and a
// CONFIG.SYS that is now adequate is left alone.
TEST(Kvinstal, ReinstallingOverAnInstalledDiskKeepsGoing) {
  InstallRig rig;
  ASSERT_TRUE(rig.run("", kAllDisks));
  rig.file('C', "KORVAN/KVMAIN.EXE", "an older KVMAIN");
  ASSERT_TRUE(rig.run("", kAllDisks));
  EXPECT_EQ(rig.bytes('C', "KORVAN/KVMAIN.EXE"), pc::program_file_text("KVMAIN"));
  EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), "BUFFERS=32\r\nFILES=24\r\n");
  EXPECT_FALSE(rig.exists('C', "CONFIG.OLD"));
  EXPECT_EQ(rig.lines().end()[-1], "To start Korvane type KV and press ENTER");
}

TEST(Kvinstal, TargetAndSourceDrives) {
  EXPECT_EQ(install::target_drive_letter(""), 'C');
  EXPECT_EQ(install::target_drive_letter(" d"), 'D');
  EXPECT_EQ(install::target_drive_letter("  e: more"), 'E');
  EXPECT_EQ(install::target_drive_letter(" 1"), 'C');
  EXPECT_EQ(install::target_drive_letter(" @"), 'C');
  EXPECT_EQ(install::source_drive_number(0), 0);
  EXPECT_EQ(install::source_drive_number(1), 1);
  EXPECT_EQ(install::source_drive_number(2), 0);
  EXPECT_EQ(install::source_drive_number(3), 0);

  // Argument "d" from drive A: installs on D:, and the user is left in D:\KORVAN.
  InstallRig on_d({'A', [](pc::MachineConfig& c) {
                     c.drives.push_back(pc::DriveSpec{'D', {c.drives[1].folders[0].parent_path() / "D"}, false});
                   }});
  fs::create_directories(on_d.host('D'));
  ASSERT_TRUE(on_d.run(" d", kAllDisks));
  EXPECT_TRUE(on_d.exists('D', "KORVAN/KVSTART.EXE"));
  EXPECT_TRUE(on_d.exists('D', "CONFIG.SYS"));
  EXPECT_FALSE(on_d.exists('C', "KORVAN"));
  EXPECT_EQ(on_d.where(), "D:\\KORVAN");

  // Started from C: (A:KVINSTAL), the source is A:.
  InstallRig from_c({'C'});
  from_c.file('C', "KVINSTAL.EXE", pc::program_file_text("KVINSTAL"));
  ASSERT_TRUE(from_c.run("", kAllDisks));
  EXPECT_TRUE(from_c.printed("Please insert PROGRAM DISK 1 in the A: drive"));
  EXPECT_TRUE(from_c.exists('C', "KORVAN/KVCOPY.EXE"));
}

TEST(Kvinstal, AWrongDisketteIsAskedForAgainUntilItsProvingFileIsThere) {
  InstallRig rig;
  // A key without a swap: PROGRAM DISK 1 is asked for twice; then on.
  ASSERT_TRUE(rig.run("", std::string("x") + kAllDisks));
  ASSERT_EQ(rig.snapshots().size(), 5u);
  for (int wait : {0, 1}) {
    std::vector<std::string> rows = InstallRig::screen_lines(rig.snapshots()[static_cast<size_t>(wait)]);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Please insert PROGRAM DISK 1 in the A: drive"), wait + 1);
  }
  EXPECT_TRUE(rig.exists('C', "KORVAN/KVCHECK.EXE"));
}

// A diskette drive whose diskette has gone (its folder is missing) is not ready: the installer asks
// again for the same diskette, and DOS never asks "Abort, Retry, Ignore, Fail?".
TEST(Kvinstal, ADriveThatIsNotReadyIsAskedForAgainWithoutADosPrompt) {
  InstallRig rig;
  fs::remove_all(rig.disks()[1]);
  EXPECT_FALSE(rig.run("", "{swap A}xx"));
  ASSERT_EQ(rig.snapshots().size(), 3u);
  std::vector<std::string> rows = InstallRig::screen_lines(rig.snapshots()[2]);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Please insert PROGRAM DISK 1 in the A: drive"), 3);
  EXPECT_EQ(rig.screen().find("Abort"), std::string::npos);
  EXPECT_TRUE(rig.exists('C', "KORVAN/KVRTI.EXE"));
}

// The key script runs out while a diskette is asked for: the run stops there, with what the
// earlier steps did in place and nothing of the user's lost.
TEST(Kvinstal, KeysRunningOutAtAPromptLeaveTheUsersFilesWhole) {
  InstallRig rig;
  rig.file('C', "CONFIG.SYS", "FILES=8\r\nBUFFERS=20\r\n");
  EXPECT_FALSE(rig.run("", "{swap A}x"));
  EXPECT_EQ(rig.last_line(), "Press any key to continue");
  EXPECT_TRUE(rig.printed("Please insert PROGRAM DISK 2 in the A: drive"));
  EXPECT_EQ(rig.bytes('C', "CONFIG.OLD"), "FILES=8\r\nBUFFERS=20\r\n");
  EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), "FILES=24\r\nBUFFERS=20\r\n");
  EXPECT_TRUE(rig.exists('C', "KORVAN/KVMAIN.EXE"));
}

// Each refusal prints its message last and ends the installer; later steps leave no trace.
TEST(Kvinstal, StepsThatEndTheInstaller) {
  struct Case {
    const char* what;
    std::string tail;
    std::function<void(pc::MachineConfig&)> configure;
    std::function<void(InstallRig&)> before;
    std::string last_line;
    bool config_written;  // CONFIG.SYS and \KV.BAT were made before the step that ended it
  };
  const std::vector<Case> cases = {
      {"a drive DOS does not know", " Z", nullptr, nullptr, "No hard disk detected", false},
      {"a character past Z", " [", nullptr, nullptr, "No hard disk detected", false},
      {"the diskette drive itself", " a", nullptr, nullptr, "No hard disk detected", false},
      {"a full disk", "", [](pc::MachineConfig& c) { c.drives[1].capacity_bytes = 1699999; }, nullptr,
       "Not enough disk space to install Korvane", false},
      {"a disk that is not ready", "",
       [](pc::MachineConfig& c) { c.drives[1].folders = {c.drives[1].folders[0] / "gone"}; }, nullptr,
       "Not enough disk space to install Korvane", false},
      {"a mapped drive without a disk", " d",
       [](pc::MachineConfig& c) {
         c.drives.push_back(pc::DriveSpec{'D', {"/nonexistent/korvane-d"}, false});
       },
       nullptr, "Not enough disk space to install Korvane", false},
      {"\\KORVAN is a file", "", nullptr, [](InstallRig& r) { r.file('C', "KORVAN", "a file"); },
       "Can not create \\KORVAN directory", true},
      {"\\KORVAN\\SAMPLE is a file", "", nullptr, [](InstallRig& r) { r.file('C', "KORVAN/SAMPLE", "a file"); },
       "Can not create \\KORVAN\\SAMPLE sub-directory", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallRig rig({'A', c.configure});
    if (c.before) c.before(rig);
    ASSERT_TRUE(rig.run(c.tail, kAllDisks));
    EXPECT_EQ(rig.last_line(), c.last_line);
    EXPECT_TRUE(rig.snapshots().empty());  // no diskette was asked for, DOS asked nothing
    EXPECT_EQ(rig.exists('C', "CONFIG.SYS"), c.config_written);
    EXPECT_EQ(rig.exists('C', "KV.BAT"), c.config_written);
    EXPECT_FALSE(rig.exists('C', "KORVAN/KVSTART.EXE"));
  }
}

// A write-protected hard disk: every write fails quietly through the installer's own trap, DOS never
// asks "Abort, Retry, Ignore, Fail?", and the run ends at the directory step.
TEST(Kvinstal, AWriteProtectedTargetEndsAtTheDirectoriesWithoutADosPrompt) {
  InstallRig rig({'A', [](pc::MachineConfig& c) { c.drives[1].read_only = true; }});
  rig.file('C', "CONFIG.SYS", "FILES=5\r\n");
  ASSERT_TRUE(rig.run("", kAllDisks));
  EXPECT_EQ(rig.lines(),
            (std::vector<std::string>{"Korvane Hard Disk Installation", "Could not construct the new CONFIG.SYS",
                                      "Can not create \\KORVAN directory"}));
  EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), "FILES=5\r\n");
  EXPECT_EQ(names_in(rig.host('C')), std::vector<std::string>{"CONFIG.SYS"});
}

// The disk fills up during the copies: the installer says which file failed and does not claim
// the installation is complete; the short file is not left behind.
TEST(Kvinstal, ADiskThatFillsDuringTheCopiesIsReported) {
  InstallRig rig({'A', [](pc::MachineConfig& c) { c.drives[1].capacity_bytes = 1800000; }});
  write_host(rig.disks()[0] / "SAMPLE" / "BIG.DBF", std::string(1900000, 'b'));
  ASSERT_TRUE(rig.run("", kAllDisks));
  EXPECT_EQ(rig.lines().end()[-2], "Could not copy A:\\SAMPLE\\BIG.DBF to C:\\KORVAN\\SAMPLE: the disk is full");
  EXPECT_EQ(rig.last_line(), "The Korvane installation is not complete");
  EXPECT_FALSE(rig.printed("The Korvane installation is complete"));
  EXPECT_FALSE(rig.exists('C', "KORVAN/SAMPLE/BIG.DBF"));
  EXPECT_TRUE(rig.snapshots().empty());
}

TEST(Kvinstal, ProgramsTheDistributionNamesButThePackageLacksSaySo) {
  for (std::string_view name : install::kAbsentPrograms) {
    TempPc pc;
    install::register_absent_programs(pc.programs());
    write_host(pc.folder('C') / (std::string(name) + ".EXE"), pc::program_file_text(std::string(name)));
    ASSERT_EQ(pc.machine().loader().exec("C:\\" + std::string(name) + ".EXE", ""), 0);
    std::vector<std::string> rows = InstallRig::screen_lines(pc::snapshot_text(pc.machine()));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), std::string(name) + " is not part of this package.");
  }
}

}  // namespace
}  // namespace kv::test
