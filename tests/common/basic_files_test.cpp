// Sequential and random-access files by number, through the DOS services of a test PC.
#include "common/basic_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/basic_binary.h"
#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"
#include "tests/common/runtime_error_probe.h"
#include "tests/support/temp_pc.h"

namespace kv::common {
namespace {

using kv::test::error_of;

// Drives BasicFiles on a test PC whose drives are host folders, so a file can be seen from both
// sides: put_host and host touch its bytes directly, while files_ goes through the DOS services. A
// typical test plants bytes, opens them under a file number, reads or writes, closes, and
// compares. Output has to be closed before the host file is compared, because text may still be
// waiting in the buffer. Misuse is checked by wrapping a statement in error_of and comparing the
// run-time error number.
class BasicFilesTest : public ::testing::Test {
 protected:
  void put_host(const std::string& name, const std::string& bytes, char drive = 'C') {
    // Binary mode keeps CR LF and 1Ah as given on every host. The temporary stream closes at the
    // end of the statement, so the bytes are in the folder before DOS opens the file.
    std::ofstream(pc_.folder(drive) / name, std::ios::binary) << bytes;
  }
  std::string host(const std::string& name, char drive = 'C') {
    std::ifstream in(pc_.folder(drive) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // C and D can be written, R is write-protected. Must stay declared before files_, which is built
  // on this machine and, being destroyed first, can still close its files through it.
  test::TempPc pc_{test::TempPcOptions{{'C', 'D', 'R'}, {'R'}}};
  BasicFiles files_{pc_.machine()};
};

TEST_F(BasicFilesTest, LineInputSplitsAtLineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string long_line(1000, 'x');  // crosses the 512-byte pieces read from DOS
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},  // a last line without CR LF is still a line
      {"x\r\n\r\ny\r\n", {"x", "", "y"}},
      {"a\rb\r\n", {"a", "b"}},
      {"a\nb\r\n", {"a\nb"}},  // a lone LF is part of the line
      {"abc\x1A"
       "def\r\n",
       {"abc"}},  // 1Ah ends the file
      {"\x1A", {}},
      {"", {}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
  };
  for (const Case& c : cases) {
    put_host("LINES.TXT", c.bytes);
    files_.open(1, "C:\\LINES.TXT", FileMode::input);
    // eof has to turn true right after the last line: too late and line_input would raise an error
    // inside the loop, too early and a line would be lost. For "\x1A" and "" it is true at once
    // and the list stays empty.
    std::vector<std::string> lines;
    while (!files_.eof(1)) lines.push_back(files_.line_input(1));
    EXPECT_EQ(lines, c.lines) << c.bytes.substr(0, 20);
    // Reading on at the end is an error, not an empty line, even for a file that never held a
    // line.
    EXPECT_EQ(error_of([&] { files_.line_input(1); }), basic_error::kInputPastEnd);
    files_.close(1);
  }
}

TEST_F(BasicFilesTest, InputTextItems) {
  struct Case {
    std::string bytes;
    std::vector<std::string> items;
  };
  // Unquoted items lose leading blanks but keep trailing ones. A quoted item ends at its closing
  // quote and the rest up to the comma is dropped, so "q" junk,next gives q and next. Line ends
  // before an item are skipped, yet nothing between two commas is an empty item.
  const Case cases[] = {
      {"\"Smith, J\",42,\"x\"\r\n", {"Smith, J", "42", "x"}},
      {"  abc  ,def\r\n", {"abc  ", "def"}},
      {"a,,b\r\n", {"a", "", "b"}},
      {"\"q\" junk,next\r\n", {"q", "next"}},
      {"\r\n\r\n  first\r\nsecond", {"first", "second"}},
      {"\"unterminated\r\nnext\r\n", {"unterminated", "next"}},
      {"\"\"\r\n", {""}},
  };
  for (const Case& c : cases) {
    put_host("ITEMS.TXT", c.bytes);
    files_.open(2, "C:\\ITEMS.TXT", FileMode::input);
    std::vector<std::string> items;
    while (!files_.eof(2)) items.push_back(files_.input_text(2));
    EXPECT_EQ(items, c.items) << c.bytes;
    files_.close(2);
  }
}

TEST_F(BasicFilesTest, InputNumbers) {
  // A blank ends a number just as a comma does, so "4E2 5" gives 400 and 5. The blank and comma
  // after 2.5 count as one separator, otherwise a 0 would follow it. The comma that opens the last
  // line ends an empty item, which reads as 0 before the 7.
  put_host("NUMBERS.TXT", "1, 2.5 ,-3\r\n  4E2 5\r\n,7\r\n");
  files_.open(1, "C:\\NUMBERS.TXT", FileMode::input);
  std::vector<double> values;
  while (!files_.eof(1)) values.push_back(files_.input_number(1));
  EXPECT_EQ(values, (std::vector<double>{1, 2.5, -3, 400, 5, 0, 7}));
  EXPECT_EQ(error_of([&] { files_.input_number(1); }), basic_error::kInputPastEnd);
}

TEST_F(BasicFilesTest, ItemsThatAreNoNumbersAreTypeMismatch) {
  // The whole item must be a number here, unlike VAL, which takes 12 from "12abc". Quotes make an
  // item text even when digits are inside.
  for (const char* bytes : {"12abc\r\n", "\"5\"\r\n", "-\r\n"}) {
    put_host("BAD.TXT", bytes);
    files_.open(1, "C:\\BAD.TXT", FileMode::input);
    EXPECT_EQ(error_of([&] { files_.input_number(1); }), basic_error::kTypeMismatch) << bytes;
    files_.close(1);
  }
}

TEST_F(BasicFilesTest, LinesAndItemsMixAsADriverFileReadsThem) {
  put_host("KV.PTA", "Epson FX\r\nLPT2:\r\n27,64\r\n2\r\n66,0,3\r\n");
  files_.open(1, "C:\\KV.PTA", FileMode::input);
  EXPECT_EQ(files_.line_input(1), "Epson FX");
  EXPECT_EQ(files_.line_input(1), "LPT2:");
  // A line read takes the commas too. The numeric reads after it go on at the next line, with the
  // 2, so both kinds of read have to share one position in the file.
  EXPECT_EQ(files_.line_input(1), "27,64");
  EXPECT_EQ(files_.input_number(1), 2);
  EXPECT_EQ(files_.input_number(1), 66);
  EXPECT_EQ(files_.input_number(1), 0);
  EXPECT_EQ(files_.input_number(1), 3);
  // The CR LF after the last 3 must not count as a further item, or a loop on eof would read once
  // too often.
  EXPECT_TRUE(files_.eof(1));
}

TEST_F(BasicFilesTest, PrintAndWriteProduceExactBytes) {
  files_.open(3, "C:\\OUT.TXT", FileMode::output);
  // print leaves the line open, so A and B end up on one line.
  files_.print(3, "A");
  files_.print_line(3, "B");
  // Numbers are written without the leading blank that number_text gives them. The float needs its
  // own item kind: widened to double, 0.1f would show its binary error within 16 digits instead of
  // .1.
  files_.write_items(3, {WriteItem::quoted_text("abc"), WriteItem::quoted_text("x,y"), WriteItem::number(12),
                         WriteItem::number(-0.5), WriteItem::number_single(0.1f), WriteItem::quoted_text("")});
  files_.close(3);
  EXPECT_EQ(host("OUT.TXT"), "AB\r\n\"abc\",\"x,y\",12,-.5,.1,\"\"\r\n");

  files_.open(3, "C:\\OUT.TXT", FileMode::input);
  EXPECT_EQ(files_.line_input(3), "AB");
  EXPECT_EQ(files_.input_text(3), "abc");
  EXPECT_EQ(files_.input_text(3), "x,y");
  EXPECT_EQ(files_.input_number(3), 12);
  EXPECT_EQ(files_.input_number(3), -0.5);
}

TEST_F(BasicFilesTest, OutputReachesDosInPiecesAndOnClose) {
  files_.open(1, "C:\\BIG.TXT", FileMode::output);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string line = "line " + std::to_string(i);
    files_.print_line(1, line);
    expected += line + "\r\n";
  }
  // The length has to include text that may not have reached DOS yet: 10 lines of 8 bytes, 90 of 9
  // and 200 of 10 make 2890.
  EXPECT_EQ(files_.lof(1), expected.size());
  files_.print(1, "tail");
  files_.close_all();
  EXPECT_EQ(host("BIG.TXT"), expected + "tail");
}

TEST_F(BasicFilesTest, AppendWritesOverAFinalEndOfFileByte) {
  // The 1Ah sits at offset 5, where the n of "new" must land. Text added behind it would be lost
  // to sequential reads, which stop at 1Ah.
  put_host("LOG.TXT", "old\r\n\x1A");
  files_.open(1, "C:\\LOG.TXT", FileMode::append);
  files_.print_line(1, "new");
  files_.close(1);
  EXPECT_EQ(host("LOG.TXT"), "old\r\nnew\r\n");
  files_.open(1, "C:\\FRESH.TXT", FileMode::append);  // a missing file is created
  files_.print(1, "x");
  files_.close(1);
  EXPECT_EQ(host("FRESH.TXT"), "x");
}

TEST_F(BasicFilesTest, RandomRecords) {
  files_.open(1, "C:\\SITE.CFG", FileMode::random, 16);
  EXPECT_EQ(files_.record_length(1), 16);
  EXPECT_EQ(files_.field(1, 0, 16), std::string(16, '\0'));  // a new buffer holds zeros
  files_.lset(1, 0, 2, "C:");
  files_.lset(1, 2, 6, "\\DATA\\X");  // cut to the field
  files_.rset(1, 8, 4, "42");
  files_.lset(1, 12, 2, mki(-2));
  files_.put(1, 1);
  // Record 3 covers bytes 32 to 47, so the file grows to 48 bytes although record 2 was never put.
  // The checks below therefore compare records 1 and 3 only.
  files_.put(1, 3);
  EXPECT_EQ(files_.lof(1), 48u);
  files_.get(1, 2);  // inside the file: not past its end
  EXPECT_FALSE(files_.eof(1));
  // Record 4 would start at byte 48, the very end. That is no error: eof turns true and the buffer
  // is zeroed, so the fields of an earlier record cannot be taken for this one.
  files_.get(1, 4);
  EXPECT_TRUE(files_.eof(1));
  EXPECT_EQ(files_.field(1, 0, 16), std::string(16, '\0'));
  files_.close(1);

  const std::string bytes = host("SITE.CFG");
  ASSERT_EQ(bytes.size(), 48u);
  // The explicit length 16 is needed because the text ends in zero bytes. By offset: 0 "C:", 2 the
  // path cut to six characters, 8 "42" moved right behind two blanks, 12 the integer -2 with its
  // low byte first, 14 two bytes that were never set.
  EXPECT_EQ(bytes.substr(0, 16), std::string("C:\\DATA\\  42\xFE\xFF\0\0", 16));
  EXPECT_EQ(bytes.substr(32, 16), bytes.substr(0, 16));

  files_.open(2, "C:\\SITE.CFG", FileMode::random, 16);
  files_.get(2, 3);
  EXPECT_FALSE(files_.eof(2));
  EXPECT_EQ(files_.field(2, 2, 6), "\\DATA\\");
  EXPECT_EQ(cvi(files_.field(2, 12, 2)), -2);
}

TEST_F(BasicFilesTest, RandomFileOnAWriteProtectedDriveReadsButDoesNotWrite) {
  put_host("KV.CFG", std::string(256, 'k'), 'R');
  // The write protection must not show here: opening and reading succeed, and only the put below
  // fails.
  files_.open(1, "R:\\KV.CFG", FileMode::random, 256);
  files_.get(1, 1);
  EXPECT_EQ(files_.field(1, 0, 3), "kkk");
  EXPECT_EQ(error_of([&] { files_.put(1, 1); }), basic_error::kPermissionDenied);
  EXPECT_EQ(host("KV.CFG", 'R'), std::string(256, 'k'));
}

TEST_F(BasicFilesTest, MisuseGivesTheRunTimeErrors) {
  put_host("IN.TXT", "x\r\n");
  files_.open(1, "C:\\IN.TXT", FileMode::input);
  files_.open(2, "C:\\OUT.TXT", FileMode::output);
  // Numbers 1 to 3 stay open as input, output and random for the rows below. Number 4 stays free
  // for the opens that fail.
  files_.open(3, "C:\\R.DAT", FileMode::random, 8);
  struct Case {
    const char* what;
    std::function<void()> statement;
    int error;
  };
  // The record of file 3 is 8 bytes long: a field at 6 with length 3 would end at 9, and offset 9
  // is outside even with length 0. The rows run in order on the same files_, so a failed open that
  // kept number 4 would turn a later row into "already open".
  const Case cases[] = {
      {"number 0", [&] { files_.open(0, "C:\\A.TXT", FileMode::output); }, basic_error::kBadFileNumber},
      {"number 256", [&] { files_.open(256, "C:\\A.TXT", FileMode::output); }, basic_error::kBadFileNumber},
      {"already open", [&] { files_.open(1, "C:\\A.TXT", FileMode::output); }, basic_error::kFileAlreadyOpen},
      {"not open", [&] { files_.line_input(9); }, basic_error::kBadFileNumber},
      {"empty name", [&] { files_.open(4, "", FileMode::output); }, basic_error::kBadFileName},
      {"wildcard", [&] { files_.open(4, "C:\\*.TXT", FileMode::output); }, basic_error::kBadFileName},
      {"record length", [&] { files_.open(4, "C:\\B.DAT", FileMode::random, 0); }, basic_error::kIllegalFunctionCall},
      {"missing file", [&] { files_.open(4, "C:\\NONE.TXT", FileMode::input); }, basic_error::kFileNotFound},
      {"missing path", [&] { files_.open(4, "C:\\NODIR\\A.TXT", FileMode::output); }, basic_error::kPathNotFound},
      {"read output", [&] { files_.line_input(2); }, basic_error::kBadFileMode},
      {"write input", [&] { files_.print(1, "x"); }, basic_error::kBadFileMode},
      {"get sequential", [&] { files_.get(1, 1); }, basic_error::kBadFileMode},
      {"items of random", [&] { files_.input_text(3); }, basic_error::kBadFileMode},
      {"record 0", [&] { files_.get(3, 0); }, basic_error::kBadRecordNumber},
      {"huge record", [&] { files_.put(3, 0xFFFFFFFF); }, basic_error::kBadRecordNumber},
      {"field past the end", [&] { files_.lset(3, 6, 3, "x"); }, basic_error::kFieldOverflow},
      {"field offset", [&] { files_.field(3, 9, 0); }, basic_error::kFieldOverflow},
      {"create on write-protected", [&] { files_.open(4, "R:\\NEW.TXT", FileMode::output); },
       basic_error::kPermissionDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.statement), c.error) << c.what;
  EXPECT_TRUE(files_.is_open(1));
  EXPECT_FALSE(files_.is_open(4));
  // The lowest number not in use, as 1 to 3 are still open.
  EXPECT_EQ(files_.free_file(), 4);
}

TEST_F(BasicFilesTest, DriveThatIsNotReady) {
  // A drive whose host folder is gone answers as not ready.
  std::filesystem::remove_all(pc_.folder('D'));
  // Vector 24h is the DOS critical-error handler. It is read before the open so that the check
  // below can tell whether it was put back after a failure, too.
  const pc::FarPtr before = pc::dos::get_vector(pc_.machine(), 0x24);
  EXPECT_EQ(error_of([&] { files_.open(1, "D:\\A.TXT", FileMode::output); }), basic_error::kDiskNotReady);
  // The handler of the file module is gone again: DOS's own answers the next critical error.
  EXPECT_EQ(pc::dos::get_vector(pc_.machine(), 0x24), before);
  EXPECT_FALSE(files_.is_open(1));
}

TEST_F(BasicFilesTest, ChangeDirectoryReportsRunTimeErrors) {
  std::filesystem::create_directories(pc_.folder('C') / "DATA");
  std::filesystem::remove_all(pc_.folder('D'));
  // This call returns the error number instead of throwing; 0 means the directory was changed.
  EXPECT_EQ(file_io::try_change_directory(pc_.machine(), "C:\\DATA"), 0);
  EXPECT_EQ(file_io::try_change_directory(pc_.machine(), "C:\\NONE"), basic_error::kPathNotFound);
  EXPECT_EQ(file_io::try_change_directory(pc_.machine(), "D:\\"), basic_error::kDiskNotReady);
}

TEST_F(BasicFilesTest, FilesAreClosedWhenTheProgramsFilesGo) {
  {
    // There is no close call on purpose: the end of the block destroys the object, and that alone
    // must bring the buffered text to the disk.
    BasicFiles program_files(pc_.machine());
    program_files.open(5, "C:\\KEEP.TXT", FileMode::output);
    program_files.print(5, "kept");
  }
  EXPECT_EQ(host("KEEP.TXT"), "kept");
  files_.open(1, "C:\\KEEP.TXT", FileMode::input);
  files_.close(1);
  files_.close(1);  // closing a number that is not open does nothing
  EXPECT_FALSE(files_.is_open(1));
}

}  // namespace
}  // namespace kv::common
