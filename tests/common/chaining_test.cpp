// The ways out of a program: loading the main menu, the chain with the run drive and the disk notice,
// and the way back to DOS with the closing reminder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/engine_client.h"
#include "common/chaining.h"
#include "common/disk_prompts.h"
#include "tests/common/program_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using common::ProgramExits;

// Runs the ways out of a program on a ProgramRig and then reads what the rig recorded. The
// function given to run receives the ProgramExits and leaves through a menu load, a chain or a
// quit; rig.started then lists the programs that were started. Snapshots are taken at waits for a
// key, so an empty list means the user was asked nothing. Key scripts answer the notices, and
// at_wait changes the disks while one is showing. Host files are read in binary, so line ends are
// compared as written.
std::string host_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LoadMainMenu, ClosesTheFilesShowsTheLoadingScreenAndStartsKvmain) {
  ProgramRig rig;
  rig.run([](ProgramExits& exits) {
    exits.files.open(1, "C:\\KORVAN\\NOTES.TXT", common::FileMode::output);
    exits.files.print_line(1, "kept");
    common::return_to_main_menu(exits, 1);
  });
  EXPECT_EQ(rig.started, std::vector<std::string>{"KVMAIN"});
  EXPECT_EQ(rig.body_ends, 0);
  EXPECT_EQ(rig.shared.menu_request, 1);
  EXPECT_EQ(host_text(rig.program_folder() / "NOTES.TXT"), "kept\r\n");  // flushed by the close
  EXPECT_TRUE(rig.snapshots().empty());
  EXPECT_TRUE(matches_golden(rig.screen(), "common/load_main_menu"));
}

TEST(LoadMainMenu, LowestFreeMemoryOnlyEverDecreases) {
  ProgramRig small("", ProgramRigOptions{{'C'}, {}, false, false, false, 256});
  small.run([](ProgramExits& exits) { common::load_main_menu(exits); });
  const int16_t seen = small.shared.lowest_free_memory;
  EXPECT_LT(seen, 32767);  // 256 KB hold fewer than 16384 paragraphs
  EXPECT_GT(seen, 0);

  ProgramRig low;  // 640 KB: the largest block is larger than the value already kept
  // The kept value is a minimum, so the larger free block of this PC must leave it alone.
  low.shared.lowest_free_memory = 1000;
  low.run([](ProgramExits& exits) { common::load_main_menu(exits); });
  EXPECT_EQ(low.shared.lowest_free_memory, 1000);

  ProgramRig full;  // more paragraphs than a signed 16-bit field holds must not wrap to negative
  full.run([](ProgramExits& exits) { common::load_main_menu(exits); });
  // 640 KB are 40960 paragraphs. A free block of 40000 would wrap to -25536 and, being the lowest
  // value, would then stay for good; it has to be capped at 32767 instead.
  EXPECT_EQ(full.shared.lowest_free_memory, 32767);
}

TEST(ChainToMainMenu, RunDriveIsTriedOnceAndFallsBackWithoutAMessage) {
  struct Case {
    const char* name;
    std::string run_drive;
    bool kvmain_on_d;
    bool d_ready;
    std::string expected;
  };
  const Case cases[] = {
      {"run drive has KVMAIN", "D", true, true, "KVMAINRD"},
      {"run drive lacks KVMAIN", "D", false, true, "KVMAIN"},
      {"run drive not ready", "D", true, false, "KVMAIN"},
      {"no run drive", "", true, true, "KVMAIN"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    ProgramRig rig("", ProgramRigOptions{{'C', 'D'}});
    rig.shared.run_drive = t.run_drive;
    // The copy on D: starts under the name KVMAINRD, so rig.started tells which of the two files
    // was run.
    if (t.kvmain_on_d) ProgramRig::write_program_file(rig.folder('D'), "KVMAIN", "KVMAINRD");
    // Has to come after the write, which needs the folder. Without it the drive is not ready, and
    // that must lead to the program directory as quietly as a missing file does.
    if (!t.d_ready) fs::remove_all(rig.folder('D'));
    rig.run([](ProgramExits& exits) { common::chain_to_main_menu(exits); });
    EXPECT_EQ(rig.started, std::vector<std::string>{t.expected});
    EXPECT_TRUE(rig.snapshots().empty()) << "no key was asked for";
    EXPECT_EQ(rig.error_beeps(), 0);
  }
}

TEST(ChainToMainMenu, RunDriveIsNotTriedAgainAfterTheNotice) {
  // Neither KVMAIN can start at first; while the notice waits, the run drive gets one, and only
  // later the program directory: the chain must keep to the program directory.
  ProgramRig rig("{Enter}{Enter}", ProgramRigOptions{{'C', 'D'}});
  rig.shared.run_drive = "D";
  fs::remove(rig.program_folder() / "KVMAIN.EXE");
  // This is the bait: a chain that went back to the run drive after the first Enter would find
  // this copy and start KVMAINRD.
  rig.at_wait(0, [&] { ProgramRig::write_program_file(rig.folder('D'), "KVMAIN", "KVMAINRD"); });
  rig.at_wait(1, [&] { ProgramRig::write_program_file(rig.program_folder(), "KVMAIN", "KVMAIN"); });
  rig.run([](ProgramExits& exits) { common::chain_to_main_menu(exits); });
  EXPECT_EQ(rig.started, std::vector<std::string>{"KVMAIN"});
  // Two waits prove that the first Enter led to a second notice although D: had a KVMAIN by then.
  ASSERT_EQ(rig.snapshots().size(), 2u);
}

TEST(ChainToMainMenu, DiskNoticeRepeatsUntilTheProgramDiskIsInTheDrive) {
  // The first Enter comes with the wrong diskette still in the drive, so the notice must return.
  // Only then does the swap bring in the second diskette, which holds KVMAIN.
  ProgramRig rig("{Enter}{swap A}{Enter}", ProgramRigOptions{{}, {}, true});
  fs::remove(rig.program_folder() / "KVMAIN.EXE");
  ProgramRig::write_program_file(rig.second_diskette(), "KVMAIN", "KVMAIN");
  rig.run([](ProgramExits& exits) { common::chain_to_main_menu(exits); });
  EXPECT_EQ(rig.started, std::vector<std::string>{"KVMAIN"});
  ASSERT_EQ(rig.snapshots().size(), 2u);
  EXPECT_EQ(rig.snapshots()[0], rig.snapshots()[1]);
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "common/program_disk_notice"));
  // One beep for each showing of the notice.
  EXPECT_EQ(rig.error_beeps(), 2);
}

TEST(ChainToMainMenu, QuitKeyInTheNoticeRunsTheQuitAction) {
  ProgramRig rig("{Alt-F10}", ProgramRigOptions{{'C'}, {}, false, false, true});
  fs::remove(rig.program_folder() / "KVMAIN.EXE");
  // The second function is the quit action, run when Alt-F10 is pressed in the notice. The chain
  // must not go on after it, so nothing may be started.
  rig.run([](ProgramExits& exits) { common::chain_to_main_menu(exits); },
          [](ProgramExits& exits) { common::quit_to_dos(exits); });
  EXPECT_TRUE(rig.started.empty());
  EXPECT_EQ(client::engine_installed(rig.pc()), 0);
  EXPECT_EQ(rig.lines()[4].substr(0, 14), "End of Korvane");
}

TEST(QuitToDos, RemovesTheEngineAndLeavesTheClosingReminder) {
  ProgramRig rig("", ProgramRigOptions{{'C'}, {}, false, false, true});
  // Makes the later 0 meaningful: without an engine at the start, the check after quitting would
  // prove nothing.
  ASSERT_EQ(client::engine_installed(rig.pc()), 1);
  rig.run([](ProgramExits& exits) {
    // Left open on purpose; the x can be on the disk afterwards only if the way to DOS writes the
    // buffered text.
    exits.files.open(1, "C:\\KORVAN\\LAST.TXT", common::FileMode::output);
    exits.files.print(1, "x");
    common::quit_to_dos(exits);
  });
  EXPECT_EQ(client::engine_installed(rig.pc()), 0);
  EXPECT_TRUE(rig.started.empty());
  EXPECT_EQ(rig.body_ends, 0);
  EXPECT_EQ(rig.exec_error, 0);
  EXPECT_EQ(host_text(rig.program_folder() / "LAST.TXT"), "x");
  EXPECT_TRUE(matches_golden(rig.screen(), "common/closing_reminder"));
}

TEST(LoadMainMenu, ProgramDirectoryThatCannotBeEnteredIsAPathErrorAndTheChainGoesOn) {
  // The program directory is gone: the path error comes first, then the notice, until the user has
  // put the directory back.
  ProgramRig rig("{Enter}{Enter}");
  rig.shared.program_path = "\\GONE";
  // Wait 0 is the path error and wait 1 the disk notice. The directory appears only during the
  // second, so the first Enter is pressed with nothing repaired and the chain has to go on
  // regardless.
  rig.at_wait(1, [&] {
    fs::create_directories(rig.folder('C') / "GONE");
    ProgramRig::write_program_file(rig.folder('C') / "GONE", "KVMAIN", "KVMAIN");
  });
  rig.run([](ProgramExits& exits) { common::load_main_menu(exits); });
  ASSERT_EQ(rig.snapshots().size(), 2u);
  EXPECT_NE(rig.snapshots()[0].find("\nPath error "), std::string::npos);
  EXPECT_NE(rig.snapshots()[1].find("Please put PROGRAM DISK #1 in drive C:"), std::string::npos);
  EXPECT_TRUE(rig.shared.data_path.empty());
  EXPECT_EQ(rig.started, std::vector<std::string>{"KVMAIN"});
}

TEST(DiskPrompts, OnlyDisketteSystemsAreAskedForTheProgramDisk) {
  struct Case {
    int16_t hard_disk;
    const char* drive;
    bool asks;
  };
  // Two conditions must hold: hard_disk is 0 and the drive is the program drive. Drives are
  // compared by letter, without regard to case or colon, so "a" matches "A:". An empty drive does
  // not ask.
  const Case cases[] = {{0, "A:", true}, {0, "a", true}, {0, "B:", false}, {1, "A:", false}, {0, "", false}};
  for (const Case& t : cases) {
    common::SharedBlock shared;
    shared.program_drive = "A:";
    shared.hard_disk = t.hard_disk;
    EXPECT_EQ(common::asks_for_diskette(shared, t.drive), t.asks) << t.hard_disk << " " << t.drive;
  }
}

TEST(DiskPrompts, ProgramDiskPromptWaitsOnDisketteSystemsOnly) {
  ProgramRig diskette("{Enter}", ProgramRigOptions{{}, {}, true});
  diskette.run([](ProgramExits& exits) { common::program_disk_prompt(exits.console, "A:"); });
  ASSERT_EQ(diskette.snapshots().size(), 1u);
  const std::vector<std::string> rows = diskette.lines();
  EXPECT_EQ(rows[9].substr(9, 35), "Please put PROGRAM disk in drive A:");
  EXPECT_EQ(rows[11].substr(9, 23), "Press Enter to Continue");

  // The Enter is there only in case the prompt waits by mistake: on a hard disk it must neither
  // wait nor draw its text.
  ProgramRig hard("{Enter}");
  hard.run([](ProgramExits& exits) { common::program_disk_prompt(exits.console, "C:"); });
  EXPECT_TRUE(hard.snapshots().empty());
  EXPECT_EQ(hard.lines()[9].find("PROGRAM"), std::string::npos);
}

}  // namespace
}  // namespace kv::test
