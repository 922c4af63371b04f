// The reading routines the import's readers share: the line reader and the cleaning of texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic_errors.h"
#include "formats/text_lines.h"
#include "tests/support/piece_source.h"

namespace kv::formats {
namespace {

std::vector<std::string> lines_of(const std::string& bytes, size_t piece = 4096) {
  test::PieceSource source(bytes, piece);
  TextLineReader reader(source);
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.push_back(reader.ReadTextLine());
  EXPECT_EQ(reader.ReadTextLine(), "") << "after the end every line is empty";
  return lines;
}

using Lines = std::vector<std::string>;

TEST(ReadTextLine, LineEnds) {
  struct Case {
    std::string bytes;
    Lines expected;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},  // a last line without its end
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\nb\r\nc\rd\r\n", {"a\nb", "c\rd"}},  // a file with CR LF: a lone LF or CR is text
      {"a\nb\n\nc", {"a", "b", "", "c"}},      // a file without CR LF: LF ends lines
      {"a\rb\n", {"a\rb"}},
      {"a\rb\r\rc", {"a", "b", "", "c"}},  // no line feed anywhere: CR ends lines (old Macintosh files)
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb\x1a\r\nc\r\n", {"a", "b"}},  // 1Ah ends the text
      {"x\x1a", {"x"}},
      {"\xEF\xBB\xBF"
       "Name\nx\n",
       {"Name", "x"}},  // a byte-order mark is not text
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB"
       "x\n",
       {"\xEF\xBB"
        "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes), c.expected) << c.bytes;
}

TEST(ReadTextLine, PiecesDoNotChangeTheLines) {
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back(std::string(static_cast<size_t>(i % 37), 'a' + static_cast<char>(i % 26)));
    bytes += expected.back() + "\r\n";
  }
  for (size_t piece : {1u, 2u, 3u, 127u, 128u, 4096u}) EXPECT_EQ(lines_of(bytes, piece), expected) << piece;
}

TEST(ReadTextLine, ACrLfPairSplitAcrossPiecesIsStillOne) {
  // The only CR LF pair of the source straddles the reader's pieces: the file is a CR LF file.
  std::string bytes(4095, 'x');
  bytes += "\r\ny\nz";
  EXPECT_EQ(lines_of(bytes), (Lines{std::string(4095, 'x'), "y\nz"}));
}

TEST(ReadTextLine, VeryLongLines) {
  const std::string long_line(100000, 'q');
  EXPECT_EQ(lines_of(long_line + "\r\nend\r\n", 128), (Lines{long_line, "end"}));
}

TEST(ReadTextLine, CarriageReturnLinesAcrossPieces) {
  EXPECT_EQ(lines_of("ID;P\rC;K1\rE\r", 3), (Lines{"ID;P", "C;K1", "E"}));
}

TEST(WholeNumber, NeverFailsAndStaysInItsRange) {
  struct Case {
    std::string text;
    int64_t expected;
  };
  const Case cases[] = {
      {"25", 25},
      {"  7;X", 7},
      {"-3", -3},
      {"+4", 4},
      {"2.9", 2},
      {"", 0},
      {"abc", 0},
      {"1e9", 1},
      {"1000000000", 1000000000},
      {std::string(400, '9'), kLargestWholeNumber},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeNumber(c.text), c.expected) << c.text;
}

TEST(ExpandTabs, TabsReachTheNextMultipleOfEightAndOddCharactersBecomeBlanks) {
  EXPECT_EQ(ExpandTabs("\tx"), "        x");
  EXPECT_EQ(ExpandTabs("abcdefg\tx"), "abcdefg x");
  EXPECT_EQ(ExpandTabs("abcdefgh\tx"), "abcdefgh        x");
  EXPECT_EQ(ExpandTabs("a\tb\tc"), "a       b       c");
  EXPECT_EQ(ExpandTabs(std::string("a\x01\x7f\xe9z")), "a   z");
}

TEST(CleanNumber, TextsOfForeignFiles) {
  struct Case {
    const char* text;
    const char* cleaned;
  };
  const Case cases[] = {
      {"1,234.50", " 1234.5"},
      {"$45", " 45"},
      // Brackets make a number negative and exponent notation is read by its value: a text is
      // never turned into another number.
      {"(45)", "-45"},
      {"($1,234.50) ", "-1234.5"},
      {"()", " 0"},
      {"1e5", " 100000"},
      {"-2.5E-3", "-.0025"},
      {"1e", " 1"},
      {"e5", " 5"},
      {"12-", "-12"},
      {"-12", "-12"},
      {"+7", " 7"},
      {"  3.25", " 3.25"},
      {"", ""},
      {"   ", ""},
      {"abc", " 0"},
      {"1.2.3", " 1.2"},
      {"-", " 0"},
      {"007", " 7"},
      {".5", " .5"},
      {"12345678.9", " 12345678.9"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanNumber(c.text), c.cleaned) << c.text;
}

TEST(CleanNumber, ANumberBeyondEveryRangeIsAnOverflow) {
  try {
    CleanNumber(std::string(400, '9'));
    FAIL() << "no error";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), common::basic_error::kOverflow);
  }
}

TEST(CountDecimals, PlainNumbersOnly) {
  struct Case {
    const char* text;
    int decimals;
  };
  const Case cases[] = {
      {"12", 0},    {"3.5", 1},    {"-0.125", 3}, {"+1.", 0},    {"  .25", 2}, {"", 0},
      {"ABCD", -1}, {"1,234", -1}, {"12 ", -1},   {"1.2.3", -1}, {"1-", -1},   {"$5", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CountDecimals(c.text), c.decimals) << c.text;
}

TEST(StripQuotesAndCleanName, Tables) {
  EXPECT_EQ(StripQuotes("\"abc\""), "abc");
  EXPECT_EQ(StripQuotes("\"abc"), "abc");
  EXPECT_EQ(StripQuotes("abc\""), "abc");
  EXPECT_EQ(StripQuotes("\""), "");
  EXPECT_EQ(StripQuotes("a\"b"), "a\"b");
  EXPECT_EQ(CleanName("1st Qtr  "), "_ST_QTR");
  EXPECT_EQ(CleanName("name2"), "NAME2");
  EXPECT_EQ(CleanName("Part#"), "PART_");
  EXPECT_EQ(CleanName(""), "");
}

}  // namespace
}  // namespace kv::formats
