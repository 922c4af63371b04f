// Drives that are not ready and write-protected diskettes through INT 24h: what an installed
// handler sees and what its answers do, DOS's default handler, and diskette swaps.
#include <gtest/gtest.h>

#include "platform/dos/file_system.h"
#include "platform/dos/kernel.h"
#include "tests/platform/dos_test_support.h"

namespace kv::test {
namespace {

namespace dos = pc::dos;
namespace fs = std::filesystem;

// Provokes critical errors with ordinary DOS calls and checks what comes back: the error code, the
// registers handed to the handler, the text on the screen and the files on the host. Tests on the
// fixture put their own handler behind INT 24h and script its replies with answer(), which also
// empties the log of calls. The remaining tests leave the vector alone, feed key presses to DOS's
// own handler and read its dialogue from the screen, or exchange the folders that stand for
// diskettes.
struct Seen {
  uint8_t ah = 0, al = 0;
  uint16_t di = 0;
};

// A PC with A: (a folder that does not exist yet), B: (write-protected) and C:, and an INT 24h
// handler that records each call and answers from a list (the last answer repeats).
class CriticalErrors : public ::testing::Test {
 protected:
  // A: is configured but its folder is not created, which makes it a drive without a disk. That
  // differs from D:, which has no DriveSpec at all and gives error 15 instead of a critical error.
  CriticalErrors()
      : pc_(TempPcOptions{
            {'B', 'C'},
            {'B'},
            640,
            false,
            nullptr,
            [](pc::MachineConfig& config) {
              config.drives.push_back(pc::DriveSpec{'A', {config.drives[0].folders[0].parent_path() / "A"}});
            }}),
        scratch_(m()) {
    // B:'s contents are written on the host side, because a DOS call would run into the write
    // protection.
    write_host_file(pc_.folder('B') / "DATA.DBF", "protected");
    fs::create_directory(pc_.folder('B') / "SUB");
    pc::FarPtr handler{scratch_.segment(), 0x10};
    // attach() ties the lambda to an address in the scratch segment, and DOS reaches it only once
    // vector 24h points there, so both steps are needed.
    m().interrupts().attach(handler, [this](pc::Regs& r) {
      // AL holds the drive number on entry and the answer on return, so the registers are logged
      // before set_al() overwrites it.
      seen_.push_back(Seen{r.ah(), r.al(), r.di});
      if (on_call_) on_call_();
      // The entry just pushed makes seen_.size() at least 1. With answers {1, 1, 3}, calls 1, 2
      // and 3 read indexes 0, 1 and 2, and a fourth reads 2 again. The list must not be empty, or
      // the index would wrap below zero.
      r.set_al(answers_[std::min(seen_.size(), answers_.size()) - 1]);
    });
    dos::set_vector(m(), 0x24, handler);
  }
  pc::Machine& m() { return pc_.machine(); }
  // Clearing the log also restarts the answer list, since the number of logged calls selects the
  // answer.
  void answer(std::vector<uint8_t> answers) {
    answers_ = std::move(answers);
    seen_.clear();
  }

  TempPc pc_;
  // Must stay below pc_: members are built in order of declaration, and this one needs the
  // machine.
  Scratch scratch_;
  std::vector<Seen> seen_;
  std::vector<uint8_t> answers_ = {3};
  // Runs inside the handler, before its answer goes back to DOS, so a test can change the disk
  // between two tries.
  std::function<void()> on_call_;
};

// The codes an INT 24h handler returns in AL.
constexpr uint8_t kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3;

TEST_F(CriticalErrors, ADriveThatIsNotReadyReachesTheHandlerWhoseAnswerDecidesTheResult) {
  // Fail turns into error 83, while ignore lets the underlying error 21 through. Two retries and a
  // fail make three handler calls, and the undefined answer 7 counts as fail.
  struct Case {
    std::vector<uint8_t> answers;
    uint8_t error;
    size_t calls;
  } cases[] = {{{kFail}, 83, 1}, {{kIgnore}, 21, 1}, {{kRetry, kRetry, kFail}, 83, 3}, {{7}, 83, 1}};
  for (const Case& test : cases) {
    answer(test.answers);
    EXPECT_EQ(dos::open(m(), "A:\\FILE.TXT", dos::kReadOnly).error, test.error);
    ASSERT_EQ(seen_.size(), test.calls);
    EXPECT_EQ(seen_[0].ah, 0x3C);  // reading, directory area, fail, retry and ignore allowed
    EXPECT_EQ(seen_[0].al, 0);
    // DI gives the cause: 2 for a drive that is not ready, 0 for write protection.
    EXPECT_EQ(seen_[0].di, 2);
  }
}

TEST_F(CriticalErrors, RetrySucceedsOnceTheDiskIsThere) {
  answer({kRetry});
  // The file appears during the first handler call, so the retry finds it. Were it not written,
  // the repeated retry answer would keep the call going without end.
  on_call_ = [this] { write_host_file(pc_.folder('C').parent_path() / "A" / "FILE.TXT", "arrived"); };
  EXPECT_EQ(dos_file_text(m(), "A:\\FILE.TXT"), "arrived");
  EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(CriticalErrors, OtherCallsOnADriveThatIsNotReady) {
  answer({kFail});
  // Drive numbers differ by call: here 1 is A: and 0 the current drive, whereas select_drive()
  // counts A: as 0. FFFFh is the failure mark, as this call has no error code.
  EXPECT_EQ(dos::free_space(m(), 1).sectors_per_cluster, 0xFFFF);
  EXPECT_EQ(dos::change_directory(m(), "A:\\").error, 83);
  EXPECT_EQ(dos::create(m(), "A:\\NEW.TXT").error, 83);
  EXPECT_EQ(seen_.size(), 3u);
  std::string path;
  EXPECT_TRUE(dos::current_directory(m(), 1, path).ok());  // kept by DOS, no disk needed
  EXPECT_EQ(dos::select_drive(m(), 0), 5);
  // Still three, so neither reading the current directory nor selecting the drive touched the
  // disk.
  EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(CriticalErrors, AnUnmappedDriveIsError15WithoutTheHandler) {
  EXPECT_EQ(dos::open(m(), "D:\\FILE.TXT", dos::kReadOnly).error, 15);
  EXPECT_EQ(dos::create(m(), "D:FILE.TXT").error, 15);
  EXPECT_EQ(dos::free_space(m(), 4).sectors_per_cluster, 0xFFFF);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(CriticalErrors, EveryWriteToAWriteProtectedDisketteMeetsTheHandler) {
  answer({kFail});
  // Runs one call on an empty log, requires exactly one handler call for a write to B:, and
  // returns the DOS error for the caller to compare.
  auto written = [&](auto call) {
    seen_.clear();
    uint8_t error = call();
    EXPECT_EQ(seen_.size(), 1u);
    if (!seen_.empty()) {
      EXPECT_EQ(seen_[0].ah & 0x01, 1);  // writing
      EXPECT_EQ(seen_[0].al, 1);
      EXPECT_EQ(seen_[0].di, 0);
    }
    return error;
  };
  EXPECT_EQ(written([&] { return dos::create(m(), "B:\\NEW.TXT").error; }), 83);
  EXPECT_EQ(written([&] { return dos::remove(m(), "B:\\DATA.DBF").error; }), 83);
  EXPECT_EQ(written([&] { return dos::rename(m(), "B:\\DATA.DBF", "B:\\X.DBF").error; }), 83);
  EXPECT_EQ(written([&] { return dos::make_directory(m(), "B:\\NEWDIR").error; }), 83);
  EXPECT_EQ(written([&] { return dos::remove_directory(m(), "B:\\SUB").error; }), 83);

  // Opening for writing is allowed; the write itself is refused (data area).
  dos::Result opened = dos::open(m(), "B:\\DATA.DBF", dos::kReadWrite);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(written([&] { return dos_write_text(m(), opened.value, "x").error; }), 83);
  // 3Fh is 0011 1111b: bit 0 for writing, bits 1 and 2 for the data area, bits 3 to 5 for fail,
  // retry and ignore allowed.
  EXPECT_EQ(seen_[0].ah, 0x3F);
  answer({kIgnore});
  // Ignoring does not make the write succeed; the caller gets error 19 in place of 83.
  EXPECT_EQ(dos_write_text(m(), opened.value, "x").error, 19);
  dos::close(m(), opened.value);

  // Reading calls and calls that fail before writing never ask.
  seen_.clear();
  EXPECT_EQ(dos_file_text(m(), "B:\\DATA.DBF"), "protected");
  EXPECT_EQ(dos::remove(m(), "B:\\MISSING.TXT").error, 2);
  EXPECT_EQ(dos::make_directory(m(), "B:\\SUB").error, 5);
  EXPECT_TRUE(seen_.empty());
  EXPECT_FALSE(fs::exists(pc_.folder('B') / "NEW.TXT"));
  EXPECT_EQ(read_host_file(pc_.folder('B') / "DATA.DBF"), "protected");
}

// No program is running that could be ended, so the call has to return.
TEST_F(CriticalErrors, AbortAtTheDosPromptCountsAsFail) {
  answer({kAbort});
  EXPECT_EQ(dos::create(m(), "B:\\NEW.TXT").error, 83);
}

TEST_F(CriticalErrors, AbortEndsTheRunningProgramWithTerminationType2) {
  answer({kAbort});
  bool went_on = false;
  pc_.programs().add(pc::ProgramInfo{"WRITER", 0x100, [&](pc::ProgramContext& context) {
                                       dos::create(context.pc, "B:\\NEW.TXT");
                                       went_on = true;
                                     }});
  write_host_file(pc_.folder('C') / "WRITER.EXE", pc::program_file_text("WRITER"));
  // exec() itself succeeds; the abort shows only in the termination type that function 4Dh returns
  // in AH.
  EXPECT_EQ(m().loader().exec("C:\\WRITER.EXE", ""), 0);
  EXPECT_FALSE(went_on);
  pc::Regs r;
  r.set_ah(0x4D);
  EXPECT_EQ(call21(m(), r).ah(), 2);
}

struct DefaultHandlerCase {
  std::string keys;
  std::string call;  // "open" on the not-ready A:, "create" on the write-protected B:
  uint8_t error;
  std::vector<std::string> rows;
};

// The wrong key x repeats the prompt but not the message, while a retry that fails again prints
// the whole message anew. Keys count in either case and are echoed as capitals.
TEST(DefaultCriticalHandler, WritesTheDosMessageAndReadsTheAnswer) {
  DefaultHandlerCase cases[] = {
      {"f", "open", 83, {"", "Not ready error reading drive A", "Abort, Retry, Ignore, Fail?F"}},
      {"xI",
       "create",
       19,
       {"", "Write protect error writing drive B", "Abort, Retry, Ignore, Fail?", "Abort, Retry, Ignore, Fail?I"}},
      {"rf",
       "open",
       83,
       {"", "Not ready error reading drive A", "Abort, Retry, Ignore, Fail?R", "", "Not ready error reading drive A"}},
  };
  for (const DefaultHandlerCase& test : cases) {
    // Declared before the PC, which keeps a plain pointer to it and is therefore destroyed first.
    ScriptedKeys keys(test.keys);
    TempPcOptions options{{'B'}, {'B'}};
    options.front_end = &keys;
    options.configure = [](pc::MachineConfig& config) {
      config.drives.push_back(pc::DriveSpec{'A', {config.drives[0].folders[0].parent_path() / "A"}});
    };
    TempPc pc(options);
    uint8_t error = test.call == "open" ? dos::open(pc.machine(), "A:\\X.TXT", 0).error
                                        : dos::create(pc.machine(), "B:\\X.TXT").error;
    EXPECT_EQ(error, test.error) << test.keys;
    for (size_t row = 0; row < test.rows.size(); ++row) {
      EXPECT_EQ(screen_row(pc.machine(), static_cast<int>(row)), test.rows[row]) << test.keys << " row " << row;
    }
    // No key left over shows that the wrong key was read too.
    EXPECT_EQ(keys.left(), 0u);
  }
}

TEST(DefaultCriticalHandler, AbortEndsTheProgram) {
  ScriptedKeys keys("a");
  TempPcOptions options{{'B', 'C'}, {'B'}};
  options.front_end = &keys;
  TempPc pc(options);
  bool went_on = false;
  pc.programs().add(pc::ProgramInfo{"WRITER", 0x100, [&](pc::ProgramContext& context) {
                                      dos::create(context.pc, "B:\\NEW.TXT");
                                      went_on = true;
                                    }});
  write_host_file(pc.folder('C') / "WRITER.EXE", pc::program_file_text("WRITER"));
  EXPECT_EQ(pc.machine().loader().exec("C:\\WRITER.EXE", ""), 0);
  EXPECT_FALSE(went_on);
  EXPECT_EQ(screen_row(pc.machine(), 2), "Abort, Retry, Ignore, Fail?A");
}

TEST(DisketteSwap, MovesToTheNextFolderResetsTheDirectoryAndKeepsOpenFilesOnTheirDiskette) {
  ScriptedKeys keys("f");
  TempPcOptions options{{'C'}};
  options.front_end = &keys;
  options.configure = [](pc::MachineConfig& config) {
    // Copied before push_back(), which may move the drive list and leave references into it
    // dangling.
    fs::path base = config.drives[0].folders[0].parent_path();
    config.drives.push_back(pc::DriveSpec{'A', {base / "DISK1", base / "DISK2", base / "DISK3"}});
  };
  TempPc pc(options);
  pc::Machine& m = pc.machine();
  write_host_file(pc.root() / "DISK1" / "SUB" / "ONE.TXT", "first diskette");
  write_host_file(pc.root() / "DISK2" / "TWO.TXT", "second diskette");
  ASSERT_TRUE(dos::change_directory(m, "A:\\SUB").ok());
  dos::Result open_file = dos::open(m, "A:ONE.TXT", dos::kReadWrite);
  ASSERT_TRUE(open_file.ok());

  EXPECT_TRUE(m.dos().files().swap_diskette('a'));
  std::string path;
  dos::current_directory(m, 1, path);
  // The new diskette need not have a SUB directory, so the drive goes back to its root.
  EXPECT_EQ(path, "");
  EXPECT_EQ(dos_file_text(m, "A:TWO.TXT"), "second diskette");
  // The handle still belongs to the first diskette: five bytes at position 0 turn "first" into
  // "FIRST" there.
  EXPECT_EQ(dos_write_text(m, open_file.value, "FIRST").value, 5);
  dos::close(m, open_file.value);
  EXPECT_EQ(read_host_file(pc.root() / "DISK1" / "SUB" / "ONE.TXT"), "FIRST diskette");
  EXPECT_FALSE(fs::exists(pc.root() / "DISK2" / "ONE.TXT"));

  EXPECT_TRUE(m.dos().files().swap_diskette('A'));  // the third diskette's folder is missing
  EXPECT_EQ(dos_file_text(m, "A:TWO.TXT"), "<error 83>");
  EXPECT_EQ(screen_row(m, 1), "Not ready error reading drive A");
  EXPECT_TRUE(m.dos().files().swap_diskette('A'));  // round to the first again
  EXPECT_EQ(dos_file_text(m, "A:\\SUB\\ONE.TXT"), "FIRST diskette");
  // C: has a single folder and Q: is not mapped, so there is nothing to change to.
  EXPECT_FALSE(m.dos().files().swap_diskette('C'));
  EXPECT_FALSE(m.dos().files().swap_diskette('Q'));
}

}  // namespace
}  // namespace kv::test
