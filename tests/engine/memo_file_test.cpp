// Memo files through the request interface: the layout of new files, writing and reading memos,
// block numbers, and files whose header does not match their length.
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;

// Drives the memo calls on an emulated machine and compares statuses, block numbers and raw file
// bytes. A memo travels through the slot's memo buffer: write() puts text there and gets back a
// 10-character block number, and read() loads that block into the same buffer. make() leaves its
// new file open in slot 0, which write(), read() and close() use. Tests that write and then look
// at the host file close the slot first.
class MemoTest : public EngineTest {
 protected:
  void make(const std::string& name) {
    int16_t s = -1;
    CreateMemoFile(pc, s, name);
    // A failed ASSERT returns from this helper only, so the calling test carries on with no file
    // open.
    ASSERT_EQ(s, 0) << engine.error_location();
    open(name);
  }
  void open(const std::string& name, int16_t slot = 0) {
    // Starting at -1 makes a call that leaves the status alone count as a failure.
    int16_t s = -1;
    OpenMemoFile(pc, s, slot, name);
    ASSERT_EQ(s, 0) << engine.error_location();
  }
  // Writes `text` (a NUL is added) and returns the block number text, or "status N".
  std::string write(const std::string& text) {
    // The buffer keeps older text, so the NUL has to be stored explicitly. Appending the literal
    // "\0" would add nothing, hence the one-character string.
    engine.put(engine.memo_buffer(0), text + std::string(1, '\0'));
    // Question marks make blanks returned by the engine distinguishable from a number it never
    // set.
    std::string number(10, '?');
    int16_t s = -1;
    WriteMemo(pc, s, 0, number);
    return s == 0 ? number : "status " + std::to_string(s);
  }
  std::string read(const std::string& number) {
    int16_t s = -1;
    ReadMemo(pc, s, 0, number);
    if (s != 0) return "status " + std::to_string(s);
    return pc.memory().read_asciiz(pc::linear(engine.memo_buffer(0), 0), engine::kMemoBufferBytes);
  }
  int16_t close() {
    int16_t s = -1;
    CloseMemoFile(pc, s, 0);
    return s;
  }
};

TEST_F(MemoTest, NewFileIsOneBlockWithNextFreeOne) {
  int16_t s = -1;
  CreateMemoFile(pc, s, "C:\\NEW.DBT");
  ASSERT_EQ(s, 0);
  // The first four bytes are the next free block, low byte first. The length argument is needed
  // because the literal holds NULs.
  EXPECT_EQ(engine.host_bytes('C', "NEW.DBT"), std::string("\x01\0\0\0", 4) + std::string(508, '\0'));
}

TEST_F(MemoTest, TenCharactersTakeBlockOne) {
  make("C:\\TEN.DBT");
  EXPECT_EQ(write("0123456789"), "         1");
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "TEN.DBT");
  // Header block plus one memo block, 2 x 512 bytes, which also makes 2 the next free block.
  ASSERT_EQ(f.size(), 1024u);
  EXPECT_EQ(f.substr(0, 4), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(f.substr(512, 11), std::string("0123456789\0", 11));
}

TEST_F(MemoTest, TextsTakeWholeBlocksWithRoomForTheTerminator) {
  make("C:\\SIZES.DBT");
  // 511 characters and the NUL fill the 512 bytes exactly.
  EXPECT_EQ(write(std::string(511, 'a')), "         1");   // 1 block
  EXPECT_EQ(write(std::string(512, 'b')), "         2");   // 2 blocks: the NUL needs the second
  EXPECT_EQ(write(std::string(4095, 'c')), "         4");  // 8 blocks
  // The previous memo needs 4096 bytes with its NUL and so takes blocks 4 to 11, leaving 12 as the
  // next free one.
  EXPECT_EQ(write("d"), "        12");
  ASSERT_EQ(close(), 0);
  // The header and 1 + 2 + 8 + 1 memo blocks.
  EXPECT_EQ(engine.host_bytes('C', "SIZES.DBT").size(), 13u * 512);
  open("C:\\SIZES.DBT");
  EXPECT_EQ(read("         2"), std::string(512, 'b'));
  EXPECT_EQ(read("         4"), std::string(4095, 'c'));
  EXPECT_EQ(read("12"), "d");
  EXPECT_EQ(read("  1 2     "), "d");  // blanks anywhere are skipped
}

TEST_F(MemoTest, EmptyTextsGiveBlanksAndTouchNoFile) {
  make("C:\\EMPTY.DBT");
  EXPECT_EQ(write(""), std::string(10, ' '));
  // A 1Ah in first place makes the text empty, whatever follows it before the NUL.
  EXPECT_EQ(write("\x1A rest"), std::string(10, ' '));
  ASSERT_EQ(close(), 0);
  EXPECT_EQ(engine.host_bytes('C', "EMPTY.DBT").size(), 512u);
}

TEST_F(MemoTest, BlockNumbersThatAreNotNumbersFail) {
  make("C:\\BAD.DBT");
  EXPECT_EQ(read("       1x2"), "status 1");
  EXPECT_EQ(engine.error_location(), 4301);
  EXPECT_EQ(engine.error_code(), 0x333);
}

TEST_F(MemoTest, ShortLastBlockIsCompletedBeforeTheNextMemo) {
  // Another program's file: next free 2, and block 1 holds 100 bytes only.
  std::string f = std::string("\x02\0\0\0", 4) + std::string(508, '\0') + std::string(99, 'x') + '\x1A';
  engine.write_host_bytes('C', "SHORT.DBT", f);
  open("C:\\SHORT.DBT");
  EXPECT_EQ(write("new"), "         2");
  ASSERT_EQ(close(), 0);
  std::string after = engine.host_bytes('C', "SHORT.DBT");
  ASSERT_EQ(after.size(), 3u * 512);
  // Block 1 starts at 512 and its 100 bytes end at 612, so 412 zeros bring the file to 1024, where
  // block 2 starts.
  EXPECT_EQ(after.substr(612, 412), std::string(412, '\0'));
  EXPECT_EQ(after.substr(1024, 4), std::string("new\0", 4));
  EXPECT_EQ(after.substr(0, 4), std::string("\x03\0\0\0", 4));
}

TEST_F(MemoTest, HeaderThatDisagreesWithTheLengthIsCorrupt) {
  struct Case {
    const char* what;
    // With next free 5 the file should reach into block 4, which starts at 2048, but it ends at
    // 1024. With next free 2 it should end by 1536, but it runs to 2048.
    uint8_t next_free;
    size_t length;
  } cases[] = {{"file ends before block next free - 1", 5, 1024}, {"file goes on past block next free", 2, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string f(c.length, '\0');
    f[0] = static_cast<char>(c.next_free);
    engine.write_host_bytes('C', "CORRUPT.DBT", f);
    // Opening accepts the file; the mismatch is noticed only when a memo is written.
    open("C:\\CORRUPT.DBT");
    EXPECT_EQ(write("text"), "status 1");
    EXPECT_EQ(engine.error_location(), 4403);
    EXPECT_EQ(engine.error_code(), 0x323);
    ASSERT_EQ(close(), 0);
    EXPECT_EQ(engine.host_bytes('C', "CORRUPT.DBT"), f);
  }
}

TEST_F(MemoTest, NextFreeZeroFailsAsASeek) {
  engine.write_host_bytes('C', "ZERO.DBT", std::string(512, '\0'));
  // A next free block of 0 does not stop the open either; the write then fails at 4401, before the
  // length check that reports 4403.
  open("C:\\ZERO.DBT");
  EXPECT_EQ(write("text"), "status 1");
  EXPECT_EQ(engine.error_location(), 4401);
  EXPECT_EQ(engine.dos_error(), 1);
}

// A text with no NUL in the 4096-byte buffer would make the engine write past the buffer.
TEST_F(MemoTest, TextWithoutTerminatorInTheBufferIsRefused) {
  make("C:\\NONUL.DBT");
  // Bypasses write(), whose added NUL would defeat the case.
  engine.put(engine.memo_buffer(0), std::string(engine::kMemoBufferBytes, 'z'));
  std::string number(10, '?');
  int16_t s = -1;
  WriteMemo(pc, s, 0, number);
  EXPECT_EQ(s, 1);
  // This refusal blanks the number, whereas a write to a slot with no open file leaves it
  // untouched, as OpenAndCloseFailures checks.
  EXPECT_EQ(number, std::string(10, ' '));
  EXPECT_EQ(engine.error_location(), 4406);
  ASSERT_EQ(close(), 0);
  EXPECT_EQ(engine.host_bytes('C', "NONUL.DBT").size(), 512u);
}

TEST_F(MemoTest, OpenAndCloseFailures) {
  int16_t s = -1;
  CloseMemoFile(pc, s, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 4290);
  EXPECT_EQ(engine.error_code(), 0x314);
  std::string number(10, '?');
  WriteMemo(pc, s, 2, number);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(number, std::string(10, '?'));
  OpenMemoFile(pc, s, 0, "C:\\MISSING.DBT");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 4102);
  EXPECT_EQ(engine.error_code(), 0x321);
  // Two bytes are fewer than the four of the next free number.
  engine.write_host_bytes('C', "TINY.DBT", "ab");
  OpenMemoFile(pc, s, 0, "C:\\TINY.DBT");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 4103);
  EXPECT_EQ(engine.error_code(), 0x351);
  // The failed opens above left slot 0 usable. One file can then be open in slots 0, 1 and 2
  // together, and a fourth open is refused.
  make("C:\\POOL.DBT");
  open("C:\\POOL.DBT", 1);
  open("C:\\POOL.DBT", 2);
  OpenMemoFile(pc, s, 0, "C:\\POOL.DBT");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 4101);
  EXPECT_EQ(engine.error_code(), 0x334);
}

}  // namespace
}  // namespace kv::test
