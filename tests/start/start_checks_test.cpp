// The start of KVSTART: the checks that can refuse the machine, and the shared block it hands to the
// main menu when started from a hard disk, from a diskette and on a monochrome adapter.
#include <gtest/gtest.h>

#include "platform/dos/kernel.h"
#include "platform/regs.h"
#include "tests/start/start_rig.h"

namespace kv::test {
namespace {

// Takes all conventional memory but `leave` paragraphs, for good (the kernel owns the block).
void leave_only(pc::Machine& pc, uint16_t leave) {
  // No machine has 0xFFFF paragraphs free, so this request has to fail. DOS answers error 8 and
  // puts the size of the largest free block in the value, which is what the helper wants to know.
  pc::dos::Result probe = pc::dos::allocate(pc, 0xFFFF);
  ASSERT_EQ(probe.error, 8);
  // The sizes are unsigned, so the largest block must exceed `leave` before the subtraction below.
  // With 0x9000 paragraphs free and 0x10D0 to leave, 0x7F30 are taken.
  ASSERT_GT(probe.value, leave);
  ASSERT_TRUE(pc::dos::allocate(pc, static_cast<uint16_t>(probe.value - leave)).ok());
}

// KVSTART's program block, its environment and the arena headers, with room to spare below the
// 256 paragraphs of the work buffer.
constexpr uint16_t kRoomForKvstartOnly = 0x1000 + 0x10 + 0x40 + 0x80;

// Each case spoils one thing on an otherwise normal PC and then starts KVSTART. The proof of a
// refusal is the message on its row, an empty row under it, no key asked for and a main menu that
// was never reached.
TEST(StartChecks, EachRefusalPrintsItsMessageAndEndsTheProgram) {
  struct Case {
    const char* name;
    // False starts KVSTART without loading KVRTI first.
    bool engine;
    // Runs once the engine is loaded and before KVSTART starts, so the engine itself loads on an
    // undisturbed PC. Null changes nothing.
    std::function<void(StartRig&)> prepare;
    int row;  // 0-based screen row of the message
    std::string message;
    // Whether KVRTI still answers after the refusal. It stays resident when the work buffer cannot
    // be allocated, but is gone after the two refusals shown on row 9.
    bool engine_after;
  };
  // The last two cases replace a DOS function in the kernel: 0x30 then reports version 0, and 0x47
  // fails with error 15.
  const Case cases[] = {
      {"no engine", false, nullptr, 0, "Korvane Run Time Interface Not Installed. ", false},
      {"no memory for the work buffer", true, [](StartRig& rig) { leave_only(rig.pc(), kRoomForKvstartOnly); }, 0,
       "Not enough memory to allocate buffers!", true},
      {"DOS 1 (no version call)", true,
       [](StartRig& rig) { rig.pc().dos().define(0x30, [](pc::Regs& r) { r.set_al(0); }); }, 9,
       "DOS 2.00 or above required for Korvane", false},
      {"unreadable program directory", true,
       [](StartRig& rig) { rig.pc().dos().define(0x47, [](pc::Regs& r) { pc::DosKernel::fail(r, 15); }); }, 9,
       "Subdirectory error", false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    StartRig rig;
    // The wrapper is needed because calling an empty std::function throws, and the first case has
    // no `prepare`.
    rig.run(t.engine, [&] {
      if (t.prepare) t.prepare(rig);
    });
    const std::vector<std::string> lines = rig.lines();
    // Only the length of the message is compared, since the rest of the row may be padding. The
    // blank that ends the first message is part of the comparison.
    EXPECT_EQ(lines[static_cast<size_t>(t.row)].substr(0, t.message.size()), t.message);
    EXPECT_EQ(lines[static_cast<size_t>(t.row) + 1].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(rig.engine_resident(), t.engine_after);
    EXPECT_FALSE(rig.main_menu.has_value());
    EXPECT_TRUE(rig.snapshots().empty()) << "no key is asked for";
    EXPECT_FALSE(rig.keys_ran_out);
  }
}

TEST(StartChecks, TheDataDirectoryFollowsTheDriveThePackageStartsFrom) {
  struct Case {
    const char* name;
    StartRigOptions options;
    std::string program_drive, program_path, data_drive, data_path;
    int hard_disk;
    std::string main_menu_directory;
  };
  const Case cases[] = {
      {"C:\\KORVAN", {}, "C:", "\\KORVAN", "C:", "\\KORVAN\\", 1, "C:\\KORVAN"},
      {"A:\\", StartRigOptions{{'A', 'B'}, 'A', ""}, "A:", "\\", "B:", "", 0, "A:\\"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    StartRig rig("{Poll}{F10}", t.options);
    rig.run();
    // The optional is filled only when KVMAIN runs, so this check must come before it is
    // dereferenced.
    ASSERT_TRUE(rig.main_menu.has_value());
    const common::SharedBlock& b = *rig.main_menu;
    EXPECT_EQ(b.program_drive, t.program_drive);
    EXPECT_EQ(b.program_path, t.program_path);
    EXPECT_EQ(b.data_drive, t.data_drive);
    EXPECT_EQ(b.data_path, t.data_path);
    EXPECT_EQ(b.hard_disk, t.hard_disk);
    EXPECT_EQ(rig.main_menu_directory, t.main_menu_directory);
    EXPECT_TRUE(rig.snapshots().empty()) << "F10 during the pause skips the set-up screen";
  }
}

TEST(StartChecks, TheMainMenuReceivesTheWholeBlockAndTheEngine) {
  StartRig rig("{Poll}{F10}");
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  const common::SharedBlock& b = *rig.main_menu;
  EXPECT_EQ(b.dos_version, 3);
  EXPECT_EQ(b.machine_type, 1);
  EXPECT_EQ(b.monitor_kind, "C");
  EXPECT_EQ(b.adapter, 2);
  EXPECT_EQ(b.video_segment, 0xB800);
  EXPECT_EQ(b.crt_status_port, 0x3DA);
  EXPECT_NE(b.buffer_segment, 0);
  // The owner was read while KVMAIN was running, after KVSTART had handed over. The DOS arena
  // marks a free block with owner 0, so another value means the buffer is still allocated.
  EXPECT_NE(rig.main_menu_buffer_owner, 0) << "the work buffer outlives KVSTART";
  // The size is in paragraphs of 16 bytes, so 256 of them make 4096 bytes.
  EXPECT_EQ(rig.main_menu_buffer_size, 256);
  EXPECT_GT(b.free_string_space, 0.0f);
  EXPECT_EQ(b.menu_request, 0);
  EXPECT_EQ(b.database_name, "");
  // The length has to be given: without it the string would end at its leading zero byte and be
  // empty.
  EXPECT_EQ(b.key_f10, std::string("\0D", 2));  // the block's start values are all there
  EXPECT_EQ(b.printer_name, "Default");
  EXPECT_EQ(b.printer_device, "LPT1:");
  EXPECT_EQ(b.page_length, 66);
  EXPECT_LT(b.lowest_free_memory, 32767) << "load_main_menu noted the free memory";
  EXPECT_TRUE(rig.engine_resident());
}

// The same start on a colour PC gives "C", 2, 0xB800 and 0x3DA for these four fields, as the test
// above checks.
TEST(StartChecks, MonochromeAdapterUsesItsOwnScreenAndCursor) {
  StartRig rig("{Poll}{F10}", StartRigOptions{{'C'}, 'C', "KORVAN", true});
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->monitor_kind, "M");
  EXPECT_EQ(rig.main_menu->adapter, 0);
  EXPECT_EQ(rig.main_menu->video_segment, 0xB000);
  EXPECT_EQ(rig.main_menu->crt_status_port, 0);
}

}  // namespace
}  // namespace kv::test
