// The general error handler: its message per error number, what it does before the main menu, and
// the local traps that take precedence over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/error_handler.h"
#include "tests/common/program_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

using common::ProgramExits;
using common::RuntimeError;

// Sixteen of the listed numbers have a text of their own, some of them shared, such as 24, 25, 57
// and 71. The last four fall through to the internal error text, which is built from the number
// and the location.
TEST(ErrorHandler, MessageForEachErrorNumber) {
  struct Case {
    int number;
    const char* message;
  };
  const Case cases[] = {
      {7, "Memory Full"},
      {14, "Memory Full"},
      {24, "Disk/Printer Error"},
      {25, "Disk/Printer Error"},
      {57, "Disk/Printer Error"},
      {71, "Disk/Printer Error"},
      {27, "Out of Paper"},
      {61, "Disk Full"},
      {62, "Incompatible File"},
      {67, "Disk Directory Full"},
      {70, "Disk write-protected"},
      {72, "Disk media error"},
      {75, "Path error "},
      {76, "Path error "},
      {6, "Number too big"},
      {58, "Path error: the name is taken by a link the package will not follow"},
      {5, "Internal Error:  5   [in line: OPEN #3 ]"},
      {53, "Internal Error:  53   [in line: OPEN #3 ]"},
      {52, "Internal Error:  52   [in line: OPEN #3 ]"},
      {13, "Internal Error:  13   [in line: OPEN #3 ]"},
  };
  // The same location goes in with every number but may show only in the internal texts: number 5
  // gives "Internal Error:  5   [in line: OPEN #3 ]", while number 7 gives just "Memory Full".
  for (const Case& t : cases) {
    EXPECT_EQ(common::general_error_message(t.number, "OPEN #3"), t.message) << "error " << t.number;
  }
}

TEST(ErrorHandler, PathErrorIsNumber75) {
  try {
    common::raise_path_error("CHDIR");
    // Reached only when nothing was thrown, so a plain return fails the test instead of passing
    // unnoticed.
    FAIL() << "raise_path_error returned";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 75);
    EXPECT_EQ(e.location(), "CHDIR");
  }
}

TEST(LocalTrap, ExpectedNumberGoesToTheFallbackAfterTheTrapIsGone) {
  std::vector<std::string> seen;
  common::with_local_trap(
      {53, 62},
      [&] {
        seen.push_back("guarded");
        common::raise_error(62, "INPUT #1");
        seen.push_back("after the error");
      },
      [&](int number) { seen.push_back("fallback " + std::to_string(number)); });
  // The throw leaves the guarded body at once, so "after the error" is missing. The fallback gets
  // the number itself, which lets one trap serve several errors; here 62 is the second in its
  // list.
  EXPECT_EQ(seen, (std::vector<std::string>{"guarded", "fallback 62"}));

  // An error in the fallback is no longer this trap's: it goes to what encloses it.
  int outer = 0;
  // Both errors carry 53, the number this trap lists. A trap still in force would catch the second
  // one as well and outer would stay 0.
  try {
    common::with_local_trap(
        {53}, [] { common::raise_error(53, "OPEN"); }, [](int) { common::raise_error(53, "again"); });
  } catch (const RuntimeError& e) {
    outer = e.number();
  }
  EXPECT_EQ(outer, 53);
}

TEST(LocalTrap, OtherNumbersPassToTheEnclosingTrapAndTheInnermostSeesFirst) {
  std::vector<std::string> seen;
  // The inner trap lists only 53, so 61 passes through it without running its fallback and also
  // ends the outer body before "not reached" is stored.
  common::with_local_trap(
      {61},
      [&] {
        common::with_local_trap(
            {53}, [] { common::raise_error(61, "PUT #1"); }, [&](int) { seen.push_back("inner"); });
        seen.push_back("not reached");
      },
      [&](int number) { seen.push_back("outer " + std::to_string(number)); });
  // Here both traps list 53. The inner fallback settles the error, the outer body then ends
  // normally and the outer fallback has nothing to do.
  common::with_local_trap(
      {53},
      [&] {
        common::with_local_trap(
            {53}, [] { common::raise_error(53, "OPEN"); }, [&](int) { seen.push_back("inner first"); });
      },
      [&](int) { seen.push_back("outer too"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"outer 61", "inner first"}));
}

// Error 76 is raised while file 1 is still open for output, so one run covers the message, the
// closing of files, the emptied path and the start of the main menu.
TEST(ErrorHandler, ReportsThePathErrorEmptiesTheDataPathAndLoadsTheMainMenu) {
  ProgramRig rig("{Enter}");
  rig.run([](ProgramExits& exits) {
    common::run_with_error_handler(exits, [&] {
      exits.files.open(1, "C:\\KORVAN\\PART.TXT", common::FileMode::output);
      exits.files.print(1, "written before the failure");
      common::raise_error(76, "CHDIR");
    });
  });
  ASSERT_EQ(rig.snapshots().size(), 1u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "common/error_handler_path_error"));
  EXPECT_TRUE(rig.shared.data_path.empty());
  EXPECT_EQ(rig.started, std::vector<std::string>{"KVMAIN"});
  // Binary mode keeps the bytes as they are on disk, so an added line end or end mark would make
  // the comparison fail.
  std::ifstream in(rig.program_folder() / "PART.TXT", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "written before the failure");  // the handler closed the file first
}

TEST(ErrorHandler, InputPastTheEndWithoutATrapIsAnIncompatibleFile) {
  // The message names Enter, but F10 ends the wait too, and the main menu is still loaded.
  ProgramRig rig("{F10}");
  // The temporary stream is destroyed at the end of this statement, so the file is complete and
  // closed before the program opens it. Its single line makes the second line_input run past the
  // end, which is error 62.
  std::ofstream(rig.program_folder() / "SHORT.ASC") << "one line\r\n";
  uint8_t message_attribute = 0;
  // The attribute has to be read during the wait, while the message is on the screen. A text row
  // takes 160 bytes, a character and an attribute for each of 80 columns, so 23 * 160 + 1 is the
  // attribute of row 24, column 1.
  rig.at_wait(0, [&] { message_attribute = rig.pc().memory().read8(pc::linear(0xB800, 23 * 160 + 1)); });
  rig.run([](ProgramExits& exits) {
    common::run_with_error_handler(exits, [&] {
      exits.files.open(1, "C:\\KORVAN\\SHORT.ASC", common::FileMode::input);
      exits.files.line_input(1);
      exits.files.line_input(1);
    });
  });
  ASSERT_EQ(rig.snapshots().size(), 1u);
  const std::string& screen = rig.snapshots()[0];
  // The message has 17 characters and is padded with 63 blanks to the full 80 columns, so the
  // match also proves that the prompt stands on the very next row.
  EXPECT_NE(screen.find("\nIncompatible File" + std::string(80 - 17, ' ') + "\nPress Enter to Continue"),
            std::string::npos);
  EXPECT_EQ(message_attribute, 0x0F);  // the bright pair of the message set
  // Unlike error 76 above, this error leaves the data path in place.
  EXPECT_EQ(rig.shared.data_path, "\\KORVAN\\");
  EXPECT_EQ(rig.started, std::vector<std::string>{"KVMAIN"});
}

}  // namespace
}  // namespace kv::test
