// The reading side of SYLK files: the bounds, the cells with their carried-over position, shared
// values, and the files other programs wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/sylk_reader.h"
#include "tests/support/fuzz_inputs.h"

namespace kv::formats {
namespace {

SylkBounds bounds_of(const std::string& bytes) {
  MemorySource source(bytes);
  return ReadSylkBounds(source);
}

struct Seen {
  uint32_t row;
  uint32_t column;
  SylkValue kind;
  std::string value;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "(" << s.row << "," << s.column << "," << static_cast<int>(s.kind) << ",\"" << s.value << "\")";
}

// The cells with a value, in file order, up to the end record.
std::vector<Seen> cells_of(const std::string& bytes, SylkLimits limits = {10, 10, 0}) {
  MemorySource source(bytes);
  SylkCellReader reader(source, limits);
  std::vector<Seen> seen;
  while (!reader.at_end()) {
    const SylkLine& line = reader.next_line();
    if (line.end_record) break;
    const SylkCell& c = line.cell;
    if (c.kind == SylkValue::kNone) continue;
    seen.push_back({c.row, c.column, c.kind,
                    c.kind == SylkValue::kShared
                        ? std::to_string(c.reference_row) + "," + std::to_string(c.reference_column)
                        : c.value});
  }
  return seen;
}

constexpr SylkValue kNum = SylkValue::kNumber;
constexpr SylkValue kText = SylkValue::kText;
constexpr SylkValue kShared = SylkValue::kShared;

TEST(SylkBounds, TheBoundsRecordOrTheLargestCell) {
  struct Case {
    std::string bytes;
    uint32_t rows;
    uint32_t columns;
    bool from_record;
  };
  const Case cases[] = {
      {"ID;PMP\r\nB;Y25;X8\r\nE\r\n", 25, 8, true},
      {"B;X8;Y25\r\n", 25, 8, true},  // taken by their letters, as Quattro Pro writes them
      {"B;Y4;X4;D0 0 3 3\r\n", 4, 4, true},
      {"F;P0;SM1;Y1;X1\r\nF;X2\r\nB;Y3;X2;D0 0 2 1\r\n", 3, 2, true},  // after format records
      {"B;Y0;X1000000000\r\n", 0, 1000000000, true},
      // no bounds record: the largest row and column of the cells, the position carried over
      {"ID;PCALCOOO32\nC;X1;Y1;K\"a\"\nC;X3;Y1;K1\nC;X2;Y7;K2\nE\n", 7, 3, false},
      {"C;Y2;X2;K1\nC;Y9;X9\nE\nC;Y20;X20;K1\n", 2, 2, false},     // no value; nothing after E
      {"C;Y1;X1;K\"AB;;C\"\r\nC;X2;K\"B;;Y9\"\r\n", 1, 2, false},  // "B;" inside a text is no record
      {"", 0, 0, false},
  };
  for (const Case& c : cases) {
    const SylkBounds b = bounds_of(c.bytes);
    EXPECT_EQ(b.rows, c.rows) << c.bytes;
    EXPECT_EQ(b.columns, c.columns) << c.bytes;
    EXPECT_EQ(b.from_bounds_record, c.from_record) << c.bytes;
  }
}

TEST(SylkCells, ValuesAndThePositionCarriedFromLineToLine) {
  const std::string file =
      "ID;PKV\r\n"
      "C;Y1;X1;K\"NAME\"\r\n"
      "C;X2;K12.5\r\n"              // row 1 carried over
      "C;Y2;K-3;ER1C1+1\r\n"        // column 2 carried over; the formula is not the value
      "C;X1;K12;EIF(A1,\"a\")\r\n"  // a quote in the formula does not make the value a text
      "C;Y3;X1;K\"x;;y\"\r\n"       // a doubled ";" is one ";" of the text
      "C;X2;K\"ab\"c\"\r\n"         // quotes inside a text, as LibreOffice and Gnumeric write them
      "C;X3;K\"\"q\"\"\r\n"
      "C;Y4;X1;K\"\"\r\n"  // an empty text is still a text
      "C;X2;K\"open to the end\r\n"
      "C;X3;K\"a;;X3\"\r\n"  // no column inside a text
      "C;X1;KTRUE\r\n"
      "C;Y5;X1\r\n"  // no value: not given, but the position moves
      "C;X2;K1\r\n"
      "O;L;D;V0;K47;G100 0.001\r\n"  // not a cell
      "E\r\n"
      "C;Y9;X9;K\"after the end\"\r\n";
  const std::vector<Seen> expected = {
      {1, 1, kText, "NAME"},  {1, 2, kNum, "12.5"}, {2, 2, kNum, "-3"},
      {2, 1, kNum, "12"},     {3, 1, kText, "x;y"}, {3, 2, kText, "ab\"c"},
      {3, 3, kText, "\"q\""}, {4, 1, kText, ""},    {4, 2, kText, "open to the end"},
      {4, 3, kText, "a;X3"},  {4, 1, kNum, "TRUE"}, {5, 2, kNum, "1"},
  };
  EXPECT_EQ(cells_of(file), expected);
}

TEST(SylkCells, CoordinatesOutsideTheLimitsKeepThePosition) {
  const std::string file =
      "C;Y2;X3;K1\r\n"
      "C;X0;K2\r\n"
      "C;X11;K3\r\n"
      "C;Y1000000000;K4\r\n"
      "C;Y-1;X-5;K5\r\n"
      "C;Y99999999999999999999999;X2;K6\r\n";
  const std::vector<Seen> expected = {
      {2, 3, kNum, "1"}, {2, 3, kNum, "2"}, {2, 3, kNum, "3"}, {2, 3, kNum, "4"}, {2, 3, kNum, "5"}, {2, 2, kNum, "6"},
  };
  EXPECT_EQ(cells_of(file), expected);
}

TEST(SylkCells, FormatRecordsMoveThePositionAsExcelWritesThem) {
  // Excel positions a date cell by the format record in front of it: "F;...;X3" then "C;K...".
  const std::string file = "C;Y3;X1;K\"foo\"\rC;X2;K\"bar\"\rF;P19;FG0G;X3\rC;K41689.6\rF;W1 1 6\rC;X4;K1\r";
  const std::vector<Seen> expected = {
      {3, 1, kText, "foo"}, {3, 2, kText, "bar"}, {3, 3, kNum, "41689.6"}, {3, 4, kNum, "1"}};
  EXPECT_EQ(cells_of(file), expected);
}

TEST(SylkCells, SharedValuesNameTheirReferenceWhichCarriesOver) {
  const std::string file =
      "C;Y3;X2;S;R2;C2\r\n"
      "C;X3;S\r\n"           // the reference carries over
      "C;X1;K7;S;R9;C9\r\n"  // a value of its own wins
      "C;Y4;X1;S;R1;C3\r\n";
  EXPECT_EQ(
      cells_of(file),
      (std::vector<Seen>{{3, 2, kShared, "2,2"}, {3, 3, kShared, "2,2"}, {3, 1, kNum, "7"}, {4, 1, kShared, "1,3"}}));
  // During the transfer of a file with names the reference rows count records, one less.
  EXPECT_EQ(cells_of("C;Y3;X2;S;R2;C2\r\nC;Y4;S;R1;C1\r\n", {10, 10, 1}),
            (std::vector<Seen>{{3, 2, kShared, "1,2"}, {4, 2, kShared, "0,1"}}));
}

TEST(SylkCells, EmptyAndEndLinesAreMarked) {
  MemorySource source("C;Y1;X1;K1\r\n\r\nE\r\n");
  SylkCellReader reader(source, {5, 5, 0});
  EXPECT_FALSE(reader.next_line().empty);
  EXPECT_TRUE(reader.next_line().empty);
  const SylkLine& end = reader.next_line();
  EXPECT_TRUE(end.end_record);
  EXPECT_EQ(end.cell.kind, SylkValue::kNone);
  EXPECT_TRUE(reader.at_end());
}

TEST(SylkCells, HostileLinesEndWithoutFault) {
  std::string file = "C;Y1;X1;K\"" + std::string(100000, 'x') + "\r\n";  // 100,000 characters, no closing quote
  file += "C;X2;K" + std::string(100000, ';') + "\r\n";                  // only field marks
  file += std::string("C;X3;K\"a\0b\"\r\n", 13);                         // a NUL byte inside a text
  const std::vector<Seen> seen = cells_of(file);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].value.size(), 100000u);
  EXPECT_EQ(seen[1], (Seen{1, 2, kNum, std::string(50000, ';')}));
  EXPECT_EQ(seen[2].value, std::string("a\0b", 3));
}

// ---- Files written by other programs (tests/fixtures/public, see SOURCES.md) ----

std::string public_file(const std::string& name) {
  const std::vector<uint8_t> bytes =
      test::file_bytes(std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "SheetJS__test_files" / name);
  EXPECT_FALSE(bytes.empty()) << name;
  return {bytes.begin(), bytes.end()};
}

TEST(SylkPublicFiles, TheCellsOfTheSameSheetAsQuattroProAndExcelWriteIt) {
  struct Case {
    std::string name;
    std::vector<Seen> expected;
  };
  const Case cases[] = {
      // Quattro Pro writes its bounds X first (B;X4;Y4), the booleans as numbers with formulas
      {"artifacts/quattro/write_.slk",
       {{1, 1, kNum, "1"},
        {1, 2, kNum, "2"},
        {1, 3, kNum, "3"},
        {2, 1, kNum, "1"},
        {2, 2, kNum, ""},
        {2, 4, kText, "sheetjs"},
        {3, 1, kText, "foo"},
        {3, 2, kText, "bar"},
        {3, 3, kNum, "41689"},
        {3, 4, kNum, "0.3"},
        {4, 1, kText, "baz"},
        {4, 3, kText, "qux"}}},
      // Excel for Mac ends its lines with CR alone and places the date cell by a format record
      {"write.slk",
       {{1, 1, kNum, "1"},
        {1, 2, kNum, "2"},
        {1, 3, kNum, "3"},
        {2, 1, kNum, "TRUE"},
        {2, 2, kNum, "FALSE"},
        {2, 4, kText, "sheetjs"},
        {3, 1, kText, "foo"},
        {3, 2, kText, "bar"},
        {3, 3, kNum, "41689.6041666667"},
        {3, 4, kText, "0.3"},
        {4, 1, kText, "baz"},
        {4, 3, kText, "qux"}}},
  };
  for (const Case& c : cases) {
    const std::string file = public_file(c.name);
    const SylkBounds b = bounds_of(file);
    EXPECT_EQ(b.rows, 4u) << c.name;
    EXPECT_EQ(b.columns, 4u) << c.name;
    EXPECT_EQ(cells_of(file, {b.columns, b.rows, 0}), c.expected) << c.name;
  }
}

TEST(SylkPublicFiles, EveryExcelFileReadsAllItsCells) {
  struct Case {
    std::string name;
    uint32_t rows;
    uint32_t columns;
    size_t cells;
  };
  const Case cases[] = {
      {"ErrorTypes.slk", 14, 10, 140},
      {"crlf/crlf.slk", 3, 2, 5},
      {"1904/1900.slk", 5, 4, 20},
      {"1904/1904.slk", 5, 4, 20},
  };
  for (const Case& c : cases) {
    const std::string file = public_file(c.name);
    const SylkBounds b = bounds_of(file);
    ASSERT_TRUE(b.from_bounds_record) << c.name;
    EXPECT_EQ(b.rows, c.rows) << c.name;
    EXPECT_EQ(b.columns, c.columns) << c.name;
    EXPECT_EQ(cells_of(file, {b.columns, b.rows, 0}).size(), c.cells) << c.name;
  }
}

}  // namespace
}  // namespace kv::formats
