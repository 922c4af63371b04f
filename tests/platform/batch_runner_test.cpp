// Starting programs by name and running batch files: the program search, CD and drive changes, the
// command tail and batch parameters, echo, hand-over between batch files and the messages of DOS.
#include "platform/dos/batch_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/kernel.h"
#include "platform/dos_calls.h"
#include "tests/platform/dos_test_support.h"

namespace kv::test {
namespace {

namespace dos = pc::dos;

// Where a program found itself when it ran: its name, the current drive and directory, its tail.
struct Start {
  std::string program;
  std::string where;
  std::string tail;
  bool operator==(const Start&) const = default;
};

class BatchRunner : public ::testing::Test {
 protected:
  BatchRunner() : pc_(std::vector<char>{'A', 'C'}) {
    for (const char* name : {"PROBE", "OTHER", "PROBECOM"}) {
      pc_.programs().add(pc::ProgramInfo{name, 0x100, [this](pc::ProgramContext& p) { note(p); }});
    }
    std::filesystem::create_directories(pc_.folder('C') / "KORVAN");
    dos::select_drive(m(), 2);
  }
  pc::Machine& m() { return pc_.machine(); }
  void file(char drive, const std::string& path, const std::string& bytes) {
    write_host_file(pc_.folder(drive) / path, bytes);
  }
  void program(char drive, const std::string& path, const std::string& name) {
    file(drive, path, pc::program_file_text(name));
  }
  std::string where() {
    std::string dir;
    dos::current_directory(m(), 0, dir);
    return std::string(1, static_cast<char>('A' + dos::current_drive(m()))) + ":\\" + dir;
  }
  void note(pc::ProgramContext& p) { starts.push_back(Start{p.name, where(), p.command_tail}); }
  // The screen's rows, without trailing blanks, up to the last row that is not empty.
  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) {  // screen_row counts from 0
      std::string text = screen_row(m(), row);
      rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    while (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
    return rows;
  }
  bool shown(const std::string& line) {
    std::vector<std::string> rows = screen();
    return std::find(rows.begin(), rows.end(), line) != rows.end();
  }

  TempPc pc_;
  std::vector<Start> starts;
};

TEST_F(BatchRunner, ProgramNamesAreSearchedAsComThenExeThenBat) {
  program('C', "PROBE.EXE", "PROBE");
  program('C', "PROBE.COM", "PROBECOM");
  file('C', "PROBE.BAT", "OTHER\r\n");
  program('C', "OTHER.EXE", "OTHER");
  program('C', "KORVAN/PROBE.EXE", "PROBE");
  EXPECT_EQ(dos::run_program(m(), "probe", " x"), 0);
  EXPECT_EQ(dos::run_program(m(), "PROBE.EXE", ""), 0);
  EXPECT_EQ(dos::run_program(m(), "probe.bat", " y"), 0);
  EXPECT_EQ(dos::run_program(m(), "C:\\KORVAN\\PROBE", " z"), 0);
  EXPECT_EQ(starts,
            (std::vector<Start>{
                {"PROBECOM", "C:\\", " x"}, {"PROBE", "C:\\", ""}, {"OTHER", "C:\\", ""}, {"PROBE", "C:\\", " z"}}));
  // Nothing of that name, a directory of that name, an extension that is no program: error 2.
  std::filesystem::create_directories(pc_.folder('C') / "TOOLS.EXE");
  for (const char* name : {"NOSUCH", "TOOLS", "PROBE.TXT", "Q:PROBE", ""}) {
    EXPECT_EQ(dos::run_program(m(), name, ""), pc::dos_error::kFileNotFound) << name;
  }
  EXPECT_EQ(starts.size(), 4u);
}

// The start command the installer writes, run as DOS runs it: CD without a blank, a batch file that
// starts another hands over to it, so the first one's last line never runs.
TEST_F(BatchRunner, TheInstalledStartCommandChangesDirectoryAndHandsOverToTheStartBatch) {
  file('C', "KV.BAT", "CD\\KORVAN\r\nKV\r\nCD ..\r\n");
  file('C', "KORVAN/KV.BAT", "ECHO OFF\r\nPROBE first\r\nOTHER\r\n");
  program('C', "KORVAN/PROBE.EXE", "PROBE");
  program('C', "KORVAN/OTHER.EXE", "OTHER");
  EXPECT_EQ(dos::run_program(m(), "KV", ""), 0);
  EXPECT_EQ(starts, (std::vector<Start>{{"PROBE", "C:\\KORVAN", " first"}, {"OTHER", "C:\\KORVAN", ""}}));
  EXPECT_EQ(where(), "C:\\KORVAN");
  // Each line is echoed after the prompt until ECHO OFF (which is itself shown).
  std::vector<std::string> rows = screen();
  EXPECT_EQ(rows, (std::vector<std::string>{"C>CD\\KORVAN", "", "C>KV", "", "C>ECHO OFF"}));
}

TEST_F(BatchRunner, DriveChangesCdFormsAndParameters) {
  program('A', "PROBE.EXE", "PROBE");
  program('A', "SUB/DEEP/PROBE.EXE", "PROBE");
  file('C', "GO.BAT",
       "@ECHO OFF\n"
       "  A:\n"
       "CD SUB\\DEEP\n"
       "PROBE %1 %2 %3 100%%\n"
       "cd..\n"
       "chdir \\\n"
       ":label does nothing\n"
       "REM PROBE is not started here\n"
       "PROBE/X %0\n"
       "C:\n"
       "A:PROBE\x1aPROBE after the end mark\n");
  EXPECT_EQ(dos::run_program(m(), "GO", " one two"), 0);
  EXPECT_EQ(starts,
            (std::vector<Start>{
                {"PROBE", "A:\\SUB\\DEEP", " one two  100%"}, {"PROBE", "A:\\", "/X GO"}, {"PROBE", "C:\\", ""}}));
  EXPECT_TRUE(screen().empty());  // "@" kept ECHO OFF itself from being shown
}

TEST_F(BatchRunner, FaultyLinesGetTheMessagesOfDosAndTheBatchGoesOn) {
  program('C', "PROBE.EXE", "PROBE");
  file('C', "BAD.BAT",
       "ECHO OFF\r\n"
       "NOSUCH arguments\r\n"
       "CD \\NOWHERE\r\n"
       "Q:\r\n"
       "ECHO Still here\r\n"
       "CD\r\n"
       "PROBE\r\n");
  EXPECT_EQ(dos::run_program(m(), "BAD", ""), 0);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_TRUE(shown("Bad command or file name"));
  EXPECT_TRUE(shown("Invalid directory"));
  EXPECT_TRUE(shown("Invalid drive specification"));
  EXPECT_TRUE(shown("Still here"));
  EXPECT_TRUE(shown("C:\\"));
  EXPECT_EQ(where(), "C:\\");
}

TEST_F(BatchRunner, BatchFilesThatStartEachOtherWithoutEndStop) {
  file('C', "LOOP.BAT", "ECHO OFF\r\nPING\r\n");
  file('C', "PING.BAT", "LOOP\r\n");
  EXPECT_EQ(dos::run_program(m(), "LOOP", ""), 0);
  EXPECT_TRUE(shown("Batch files start each other without end"));
}

TEST_F(BatchRunner, ACommandLineRunsAsAtThePrompt) {
  program('C', "KORVAN/PROBE.EXE", "PROBE");
  dos::run_command_line(m(), "cd\\korvan");
  dos::run_command_line(m(), "PROBE  two blanks");
  dos::run_command_line(m(), "nosuch");
  EXPECT_EQ(starts, (std::vector<Start>{{"PROBE", "C:\\KORVAN", "  two blanks"}}));
  EXPECT_TRUE(shown("Bad command or file name")) << testing::PrintToString(screen());
}

}  // namespace
}  // namespace kv::test
