// The engine error screen: its text from the packed error groups, the statuses and locations it
// passes over, the retry of a file operation and the way out to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/engine_call.h"
#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/engine_error_screen.h"
#include "common/keyboard.h"
#include "tests/common/program_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using common::ProgramExits;

TEST(EngineErrorText, PackedGroupTextsAsTheScreenShowsThem) {
  common::SharedBlock shared;
  common::set_start_values(shared, common::StartValues{});
  struct Case {
    uint16_t code;
    const char* message;
    bool retry;
  };
  const Case cases[] = {
      {0x111, "Data File: Create", true},
      {0x121, "Data File: Open", true},
      {0x181, "Data File: Close/Disk Full", true},
      {0x271, "Index File: Write/Disk Full", false},
      {0x211, "Index File: Create", false},
      {0x311, "Create", true},  // memo files have no prefix and may be retried
      {0x12, "Memory Allocation", false},
      {0x22, "Memory Corrupt", false},
      {0x113, "Data File: Invalid", false},
      {0x323, "Corrupt", false},
      {0x333, "Database", false},  // item 3 of group 3 has no text: nothing would be left to show
      {0x24, "Internal: Bad parameter", false},
      {0x114, "Data File: Internal: File not open", false},
      {0x234, "Index File: Internal: Too many open", false},
      {0x115, "Data File: Limit: Rec. # out of range", false},
      {0x285, "Index File: Limit: Not Exact Match", false},
      {0x295, "Limit:", false},  // item 9 is beyond the group's 8 texts: the label alone
      {0x06, "Database", false},
      {0x00, "Database", false},
  };
  for (const Case& t : cases) {
    const common::EngineErrorText text = common::engine_error_text(shared, t.code);
    EXPECT_EQ(text.message, t.message) << std::hex << t.code;
    EXPECT_EQ(text.retry, t.retry) << std::hex << t.code;
  }
  shared.engine_error_group[1] = "too short";  // not a packed group
  EXPECT_EQ(common::engine_error_text(shared, 0x111).message, "Database");
}

TEST(EngineErrorText, AnswersAndProbesAreNotErrors) {
  for (int16_t status = 0; status <= 11; ++status) {
    const bool quiet = status == 0 || status == 8 || status == 9 || status == 11;
    EXPECT_EQ(common::is_quiet_engine_status(status), quiet) << status;
  }
  for (uint16_t location : {uint16_t{390}, uint16_t{1590}, uint16_t{1402}})
    EXPECT_TRUE(common::is_quiet_engine_location(location));
  for (uint16_t location : std::initializer_list<uint16_t>{0, 1, 391, 1401, 1403, 4290})
    EXPECT_FALSE(common::is_quiet_engine_location(location));
}

// One character field, in far memory for CreateDataFile.
uint16_t one_field_table(pc::Machine& pc) {
  uint16_t segment = 0;
  client::far_allocate(pc, segment, 14);
  std::string entry(14, '\0');
  entry.replace(0, 4, "NAME");
  entry[11] = 'C';
  entry[12] = 10;
  client::copy_to_far(pc, segment, 0, entry);
  return segment;
}

struct CallLog {
  int attempts = 0;
  int left = 0;
  int16_t status = -1;
};

// Makes `call` through the wrapper with the error screen; leaving stores 1 and loads the main menu.
void wrapped(ProgramExits& exits, CallLog& log, const std::function<void(int16_t&)>& call) {
  log.status = client::call_engine(
      [&] {
        ++log.attempts;
        int16_t s = 0;
        call(s);
        return s;
      },
      [&](int16_t s) {
        return common::engine_error_screen(exits.console, s, [&] {
          ++log.left;
          common::return_to_main_menu(exits, 1);
        });
      });
}

TEST(EngineErrorScreen, RetryAfterTheDisketteIsInTheDriveRepeatsTheCall) {
  // The diskette drive is empty at first; the user inserts one and presses R. An E that was already
  // waiting when the call failed must not count as the answer.
  ProgramRig rig("{Poll}E{swap A}R", ProgramRigOptions{{'C'}, {}, false, true, true});
  fs::remove_all(rig.folder('A'));
  CallLog log;
  std::string rows_before, rows_after;
  rig.run([&](ProgramExits& exits) {
    common::Screen& s = exits.console.screen;
    s.at(24, 1);
    s.print_in(common::Colour::kNormal, 1, "help line of the screen below");
    s.at(25, 1);
    s.print_in(common::Colour::kBar, 1, "F10");
    common::set_cursor_position(rig.pc(), 7, 12);
    const uint16_t fields = one_field_table(rig.pc());
    s.at(24, 1);
    s.scr_count = 160;
    s.save_screen();
    rows_before = s.scr_text;
    wrapped(exits, log, [&](int16_t& st) { client::CreateDataFile(rig.pc(), st, 0, "A:PEOPLE.DBF", fields, 1); });
    s.at(24, 1);
    s.save_screen();
    rows_after = s.scr_text;
  });
  EXPECT_EQ(log.attempts, 2);
  EXPECT_EQ(log.status, 0);
  EXPECT_EQ(log.left, 0);
  EXPECT_TRUE(fs::exists(rig.second_diskette() / "PEOPLE.DBF"));
  ASSERT_EQ(rig.snapshots().size(), 1u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "common/engine_error_retry"));
  EXPECT_EQ(rows_after, rows_before);
  EXPECT_NE(rig.screen().find("cursor 7,12"), std::string::npos);
  EXPECT_TRUE(rig.started.empty());
}

TEST(EngineErrorScreen, IndexFileErrorsOfferNoRetryAndExitLeavesForTheMainMenu) {
  ProgramRig rig("Rx{Esc}", ProgramRigOptions{{'C', 'D'}, {'D'}, false, false, true});
  CallLog log;
  rig.run([&](ProgramExits& exits) {
    wrapped(exits, log, [&](int16_t& st) { client::CreateIndex(rig.pc(), st, "D:NAME.NDX", "NAME", 10, 'C'); });
  });
  EXPECT_EQ(log.attempts, 1);
  EXPECT_EQ(log.left, 1);
  ASSERT_EQ(rig.snapshots().size(), 3u);  // R and x do nothing, Esc leaves
  EXPECT_NE(rig.snapshots()[0].find("\nIndex File: Create" + std::string(80 - 18, ' ') + "\nExit to Main Menu"),
            std::string::npos);
  EXPECT_EQ(rig.shared.menu_request, 1);
  EXPECT_EQ(rig.started, std::vector<std::string>{"KVMAIN"});
}

TEST(EngineErrorScreen, ClosingWhatIsNotOpenAndProbingForAnIndexAreSilent) {
  ProgramRig rig("", ProgramRigOptions{{'C'}, {}, false, false, true});
  std::vector<int16_t> statuses;
  rig.run([&](ProgramExits& exits) {
    CallLog log;
    wrapped(exits, log, [&](int16_t& st) { client::CloseDataFile(rig.pc(), st, 0); });
    statuses.push_back(log.status);
    wrapped(exits, log, [&](int16_t& st) { client::CloseIndex(rig.pc(), st, 3); });
    statuses.push_back(log.status);
    wrapped(exits, log, [&](int16_t& st) { client::OpenIndex(rig.pc(), st, 0, "C:MISSING.NDX"); });
    statuses.push_back(log.status);
    EXPECT_EQ(log.attempts, 3);
    EXPECT_EQ(log.left, 0);
  });
  EXPECT_EQ(statuses, (std::vector<int16_t>{1, 1, 1}));  // failed, but nothing to show
  EXPECT_TRUE(rig.snapshots().empty());
  EXPECT_EQ(rig.body_ends, 1);
}

}  // namespace
}  // namespace kv::test
