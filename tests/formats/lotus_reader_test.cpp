// The worksheet reader: cell values for each kind of column, the three passes over hand-made
// worksheets (rows and columns in either order, names, cells past the field table), and every fault
// with the block position it is reported at.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "formats/lotus_passes.h"
#include "formats/lotus_reader.h"
#include "tests/formats/lotus_test_bytes.h"

namespace kv::formats {
namespace {

using namespace kv::formats::test;

// Checks the reading side at three levels: one cell turned into the text of a field, a pass over a
// whole worksheet, and the scan for its dimensions. OneCell decodes a bare record for the value
// tests, while Transfer and Examine run a pass and gather what its callbacks deliver, so that a
// test can compare plain maps and lists. The byte helpers take columns and rows counted from 0;
// the callbacks report columns and data rows counted from 1. Transfer gets its bounds from the
// test and does not scan for them, which lets a test set bounds that differ from the sheet's own
// DIMENSIONS.
constexpr int kYear = 1987;

// Decodes the first record of the bytes, which need no BOF in front. The checks are EXPECT because
// ASSERT does not compile in a function that returns a value, so after a failure the caller still
// gets a cell and goes on.
LotusCell OneCell(const std::string& record_bytes) {
  MemorySource source(record_bytes);
  LotusRecordReader reader(source);
  LotusRecord record;
  LotusCell cell;
  EXPECT_TRUE(reader.Next(record));
  EXPECT_TRUE(DecodeCell(record, cell));
  return cell;
}

// The cell is a complete record with its header. With examining set, the expected text is the
// trimmed one, not the one laid out to the column's width.
struct ValueCase {
  const char* what;
  std::string cell;
  LotusColumn column;
  bool examining;
  std::string expected;
};

// The record type counts as well as the value: NUMBER 0 gives an empty text, INTEGER 0 gives 0.00.
// With 2 decimals 123456.7 takes 9 characters, so a column of width 7 gets 7 asterisks, while
// examining gives the number itself. Date labels are read month first, so 13/01/86 holds no date,
// and 12-25 takes its year from kYear.
TEST(LotusValueText, EachCellKindInEachKindOfColumn) {
  const LotusColumn n72{'N', 7, 2};
  const LotusColumn c10{'C', 10, 2};
  const LotusColumn d8{'D', 8, 0};
  // Powers of two are exact in a double, so these two values are not blurred by rounding: 2^127
  // itself is already too large, and 2^-130 is half the lower limit named in its case.
  const double huge = std::ldexp(1.0, 127);
  const double tiny = std::ldexp(1.0, -130);
  // Date count 61 is 1 March 1900 although January and February 1900 had only 59 days, because the
  // worksheet count includes a 29 February 1900 as day 60.
  const ValueCase cases[] = {
      {"NUMBER 0 is empty", Number(0, 0, 0), n72, false, ""},
      {"INTEGER 0 is a number", Integer(0, 0, 0), n72, false, "   0.00"},
      {"NUMBER rounded in the width", Number(0, 0, 1234.567), n72, false, "1234.57"},
      {"NUMBER too wide: asterisks", Number(0, 0, 123456.7), n72, false, "*******"},
      {"negative INTEGER", Integer(0, 0, -5), n72, false, "  -5.00"},
      {"examining: width 40, trimmed", Number(0, 0, 123456.7), n72, true, "123456.70"},
      {"a number in a character column", Number(0, 0, 3.14159), c10, false, "      3.14"},
      {"FORMULA: its value", Formula(0, 0, 18), n72, false, "  18.00"},
      {"NaN is empty", Number(0, 0, std::numeric_limits<double>::quiet_NaN()), n72, false, ""},
      {"infinity is empty", Number(0, 0, -std::numeric_limits<double>::infinity()), n72, false, ""},
      {"2^127 and above is empty", Number(0, 0, huge), n72, false, ""},
      {"below 2^-129 is empty", Number(0, 0, tiny), n72, false, ""},
      {"date count in a date column", Number(0, 0, 31413), d8, false, "19860101"},
      {"INTEGER date count", Integer(0, 0, 61), d8, false, "19000301"},
      {"label text as it is", Label(0, 0, "  Oslo "), c10, false, "  Oslo "},
      {"label trimmed when examining", Label(0, 0, "  Oslo "), c10, true, "Oslo"},
      {"label in a date column", Label(0, 0, "7/4/86"), d8, false, "19860704"},
      {"label without a year", Label(0, 0, "12-25"), d8, false, "19871225"},
      {"no date in the label", Label(0, 0, "13/01/86"), d8, false, ""},
      {"blank label in a date column", Label(0, 0, "   "), d8, false, ""},
      {"label in a numeric column: its value", Label(0, 0, "12 apples"), n72, false, "  12.00"},
      {"a label of an asterisk is no overflow mark", Label(0, 0, "*5"), n72, false, "   0.00"},
      {"a label beyond the range of numbers", Label(0, 0, "1E999"), n72, false, "*******"},
      {"label in a numeric column, examining", Label(0, 0, " 12 apples"), n72, true, "12 apples"},
      {"string result of a formula", StringResult(0, 0, "abcdef"), c10, false, "abcdef"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LotusValueText(OneCell(c.cell), &c.column, c.examining, kYear), c.expected);
  }
}

// A null column stands for a cell with no field behind it. A number then has no width or decimals
// to be laid out with, while a label can be passed on as it is.
TEST(LotusValueText, NumbersRightOfTheFieldTableAreEmptyLabelsAreNot) {
  EXPECT_EQ(LotusValueText(OneCell(Number(200, 0, 5)), nullptr, false, kYear), "");
  EXPECT_EQ(LotusValueText(OneCell(Label(200, 0, "x")), nullptr, false, kYear), "x");
}

TEST(LotusCells, LabelTextEndsAtItsZeroOrAtTheEndOfTheRecord) {
  // The length 9 is given because a string made from the literal alone would end at the embedded
  // zero and lose the slack the case is about.
  EXPECT_EQ(OneCell(Cell(15, 0, 0, std::string("'abc\0junk", 9))).text, "abc");  // slack after the zero
  EXPECT_EQ(OneCell(Cell(15, 0, 0, "'abc")).text, "abc");                        // no final zero
  EXPECT_EQ(OneCell(Cell(15, 0, 0, "'")).text, "");
  EXPECT_EQ(OneCell(Cell(15, 0, 0, "")).text, "");  // not even a prefix
  // The value word FFFE has to come back signed, as -2, while the row word 8001 has to come back
  // as 32769 and not as a negative number.
  const LotusCell cell = OneCell(Cell(13, 0x1234, 0x8001, Word(-2), 0x82));
  EXPECT_EQ(cell.column, 0x1234u);
  EXPECT_EQ(cell.row, 0x8001u);  // positions are unsigned
  EXPECT_EQ(cell.integer, -2);
  EXPECT_EQ(cell.format, 0x82);
}

using Rows = std::map<int, std::map<int, std::string>>;

// Rows maps a data row to its columns and their texts. A second value for the same cell replaces
// the first, so the map shows what a cell ends up with, not how often it was delivered.
struct Transferred {
  Rows rows;
  LotusPassEnd end;
  std::vector<uint32_t> progress;
};

// Runs one transfer with callbacks that write into the result. The bounds are columns first, then
// rows, and with names the row count leaves out the name row: a sheet of three rows with names
// goes in as 2 rows.
Transferred Transfer(const std::string& bytes, std::vector<LotusColumn> columns, bool names, LotusDimensions bounds) {
  Transferred out;
  MemorySource source(bytes);
  LotusTransfer pass;
  pass.has_field_names = names;
  pass.bounds = bounds;
  pass.columns = columns;
  pass.current_year = kYear;
  pass.progress = [&out](uint32_t r) { out.progress.push_back(r); };
  pass.put = [&out](uint16_t r, int c, std::string_view v) { out.rows[r][c] = std::string(v); };
  out.end = TransferLotus(source, pass);
  return out;
}

// Width 5 with 1 decimal turns INTEGER 40 into " 40.0". The 2.25 used below is exact in binary, so
// its "  2.3" also fixes that this tie is rounded up.
const std::vector<LotusColumn> kTwoColumns = {{'C', 6, 0}, {'N', 5, 1}};

// In the column order QTY, a name, arrives after two data cells. The pass must therefore tell
// names from data by the row of each cell and not by its place in the file.
TEST(LotusTransfer, RowByRowAndColumnByColumnGiveTheSameCells) {
  const std::string head = Bof() + Dimensions(0, 0, 1, 2);
  const std::string by_rows = head + Label(0, 0, "NAME") + Label(1, 0, "QTY") + Label(0, 1, "bolt") +
                              Integer(1, 1, 40) + Label(0, 2, "nut") + Number(1, 2, 2.25) + Eof();
  const std::string by_columns = head + Label(0, 0, "NAME") + Label(0, 1, "bolt") + Label(0, 2, "nut") +
                                 Label(1, 0, "QTY") + Integer(1, 1, 40) + Number(1, 2, 2.25) + Eof();
  const Rows expected = {{1, {{1, "bolt"}, {2, " 40.0"}}}, {2, {{1, "nut"}, {2, "  2.3"}}}};
  for (const std::string& bytes : {by_rows, by_columns}) {
    const Transferred t = Transfer(bytes, kTwoColumns, true, {2, 2});
    EXPECT_TRUE(t.end.ok());
    EXPECT_EQ(t.rows, expected);
  }
}

// Sheet row 0 is delivered as row 1 here, whereas with names it would be sheet row 1. Progress
// reports the same row numbers as the cells.
TEST(LotusTransfer, WithoutNamesRowOneIsData) {
  const std::string bytes = Bof() + Dimensions(0, 0, 1, 1) + Label(0, 0, "a") + Label(0, 1, "b") + Eof();
  const Transferred t = Transfer(bytes, kTwoColumns, false, {2, 2});
  EXPECT_EQ(t.rows, (Rows{{1, {{1, "a"}}}, {2, {{1, "b"}}}}));
  EXPECT_EQ(t.progress, (std::vector<uint32_t>{1, 2}));
}

TEST(LotusTransfer, CellsRightOfTheFieldTableButInsideTheDimensionsArePassedOver) {
  // 200 columns in the worksheet, the field table holds the first two.
  const std::string bytes = Bof() + Dimensions(0, 0, 199, 0) + Label(0, 0, "a") + Label(199, 0, "far") + Eof();
  // Column 199 is the last one that 200 columns allow, so the cell is skipped without a fault.
  // Being outside the two fields is no error; being outside the bounds is one.
  const Transferred t = Transfer(bytes, kTwoColumns, false, {200, 1});
  EXPECT_TRUE(t.end.ok());
  EXPECT_EQ(t.rows, (Rows{{1, {{1, "a"}}}}));
}

// The NaN alone would read as an empty text, so the expected text can only come from the string
// record that follows the formula.
TEST(LotusTransfer, AStringAfterItsFormulaGivesTheFormulaItsText) {
  const std::string bytes = Bof() + Dimensions(0, 0, 0, 0) + Formula(0, 0, std::numeric_limits<double>::quiet_NaN()) +
                            StringResult(0, 0, "abcdef") + Eof();
  const Transferred t = Transfer(bytes, kTwoColumns, false, {1, 1});
  EXPECT_EQ(t.rows, (Rows{{1, {{1, "abcdef"}}}}));
}

// The late label names the same cell as the first, so reading on past the end would replace "a"
// and show up in the comparison.
TEST(LotusTransfer, RecordsAfterTheEofRecordAreNotRead) {
  const std::string bytes = Bof() + Dimensions(0, 0, 0, 0) + Label(0, 0, "a") + Eof() + Label(0, 0, "after");
  EXPECT_EQ(Transfer(bytes, kTwoColumns, false, {1, 1}).rows, (Rows{{1, {{1, "a"}}}}));
}

// The block position is counted from 1 and is that of the byte after the last one consumed.
struct FaultCase {
  const char* what;
  std::string bytes;
  LotusFault fault;
  int block_position;
};

// A bad cell's record is consumed before it is judged. For the row case that is 18 bytes of head,
// 12 of the first label and 12 of the bad one, 42 in all, so the position is 43. A cut file counts
// the bytes that were there: 30 plus the 9 left of the label give 40. All inputs are shorter than
// a block, so the position in the block is also the position in the file.
TEST(LotusTransfer, FaultsStopThePassWhereTheyAreFound) {
  const std::string head = Bof() + Dimensions(0, 0, 1, 1);  // 6 + 12 bytes
  const std::string a = Label(0, 0, "a");                   // 11 bytes
  const FaultCase cases[] = {
      {"row below the dimensions + 1", head + a + Label(0, 3, "x") + Eof(), LotusFault::kOutOfBounds, 43},
      {"row word FFFF", head + a + Label(0, 0xFFFF, "x") + Eof(), LotusFault::kOutOfBounds, 43},
      {"column right of the dimensions", head + a + Label(2, 0, "x") + Eof(), LotusFault::kOutOfBounds, 43},
      {"cut inside a record header", head + a + std::string("\x0f\x00", 2), LotusFault::kFileCutShort, 33},
      {"cut inside the data", head + a + Label(0, 1, "xyz").substr(0, 9), LotusFault::kFileCutShort, 40},
      {"length past the end", head + a + Record(15, "").substr(0, 2) + Word(5000), LotusFault::kFileCutShort, 35},
      {"INTEGER without its value", head + a + Cell(13, 0, 1, "\x01"), LotusFault::kRecordTooShort, 41},
      {"NUMBER without its value", head + a + Cell(14, 0, 1, "1234567"), LotusFault::kRecordTooShort, 47},
      {"cell without its header", head + a + Record(15, "\xff"), LotusFault::kRecordTooShort, 36},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Transferred t = Transfer(c.bytes, kTwoColumns, false, {2, 2});
    EXPECT_EQ(t.end.fault, c.fault);
    EXPECT_EQ(t.end.block_position, c.block_position);
    EXPECT_EQ(t.rows, (Rows{{1, {{1, "a"}}}}));  // what came before the fault was delivered
  }
}

// The zero-based row is compared with the row count: row 1 passes against 1 and fails against 0.
// With names this slack is what admits the last record, since the name row takes row 0.
TEST(LotusTransfer, TheRowBoundAllowsOneRowPastTheCount) {
  const std::string bytes = Bof() + Dimensions(0, 0, 0, 0) + Label(0, 1, "slack") + Eof();
  EXPECT_TRUE(Transfer(bytes, kTwoColumns, false, {1, 1}).end.ok());
  EXPECT_EQ(Transfer(bytes, kTwoColumns, true, {1, 0}).end.fault, LotusFault::kOutOfBounds);
}

// A count is last minus first plus 1, taken as signed: rows 5 to 2 give -2, and a last row of FFFF
// counts as -1 and gives 0. A count that is not positive is reported as kNoDimensions. The same
// fault covers a file that breaks off before any DIMENSIONS, and a break after it is
// kFileCutShort, so the scan reads on once it has the counts.
TEST(LotusDimensions, CountsAndFaults) {
  struct Case {
    const char* what;
    std::string bytes;
    LotusFault fault;
    int columns, rows;
  } cases[] = {
      {"counts of the first DIMENSIONS", Bof() + Dimensions(0, 0, 14, 98) + Dimensions(0, 0, 1, 1) + Eof(),
       LotusFault::kNone, 15, 99},
      {"10,000 columns", Bof() + Dimensions(0, 0, 9999, 3) + Eof(), LotusFault::kNone, 10000, 4},
      {"no DIMENSIONS", Bof() + Label(0, 0, "a") + Eof(), LotusFault::kNoDimensions, -1, -1},
      {"empty file", "", LotusFault::kNoDimensions, -1, -1},
      {"a text, cut short as records", "This is no worksheet.\r\n", LotusFault::kNoDimensions, -1, -1},
      {"last row before the first", Bof() + Dimensions(0, 5, 1, 2) + Eof(), LotusFault::kNoDimensions, 2, -2},
      {"empty sheet: last row FFFF", Bof() + Dimensions(0, 0, 0, 0xFFFF) + Eof(), LotusFault::kNoDimensions, 1, 0},
      {"DIMENSIONS too short", Bof() + Record(6, "\0\0\0\0"), LotusFault::kRecordTooShort, -1, -1},
      {"cut short after it", Bof() + Dimensions(0, 0, 1, 1) + Label(0, 0, "ab").substr(0, 6), LotusFault::kFileCutShort,
       2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource source(c.bytes);
    const LotusScan scan = ScanDimensions(source);
    EXPECT_EQ(scan.end.fault, c.fault);
    // The counts are compared only for these two outcomes; in the rows with other faults the
    // expected counts are not checked.
    if (c.fault == LotusFault::kNone || c.fault == LotusFault::kNoDimensions) {
      EXPECT_EQ(scan.dimensions.columns, c.columns);
      EXPECT_EQ(scan.dimensions.rows, c.rows);
    }
  }
}

TEST(LotusRecords, RecordsAcrossBlocksAndLongerThanABlockAreReadWhole) {
  // A 1,000-byte record of an unknown type runs over the first block end (bytes 18..1021); the
  // label after it starts two bytes before the second.
  const std::string bytes = Bof() + Dimensions(0, 0, 0, 1) + Record(0x64, std::string(1000, '\x07')) +
                            Label(0, 1, std::string(40, 'q')) + Eof();
  // The only cell is in sheet row 1, which without names is data row 2; row 1 gets no entry at
  // all.
  const Transferred t = Transfer(bytes, {{'C', 40, 0}}, false, {1, 2});
  EXPECT_TRUE(t.end.ok());
  EXPECT_EQ(t.rows, (Rows{{2, {{1, std::string(40, 'q')}}}}));
}

// A note holds the column, the text and whether the cell was a text.
struct Examined {
  std::map<int, std::string> names;
  std::vector<std::tuple<int, std::string, bool>> notes;
  LotusPassEnd end;
};

Examined Examine(const std::string& bytes, bool names, bool examine) {
  Examined out;
  // Width 1 cannot hold 2.50, so the notes come out right only if examining ignores the width of
  // the field and uses just its decimals.
  const std::vector<LotusColumn> columns = {{'N', 1, 2}, {'N', 1, 2}};
  MemorySource source(bytes);
  LotusExamination pass;
  pass.has_field_names = names;
  pass.examine = examine;
  pass.columns = columns;
  pass.name = [&out](int c, std::string_view n) { out.names[c] = std::string(n); };
  pass.note = [&out](int c, std::string_view v, bool text) { out.notes.emplace_back(c, std::string(v), text); };
  out.end = ExamineLotus(source, pass);
  return out;
}

// The long label loses its leading blanks and is left with 10 characters, and the number 7 becomes
// the name 7.00. Column 3 has no field, so "far" gives no name. The NUMBER 0 is still noted, with
// an empty text.
TEST(LotusExamination, NamesFromRowOneNotesFromTheRest) {
  const std::string bytes = Bof() + Dimensions(0, 0, 2, 1) + Label(0, 0, "  Quantities on hand") + Number(1, 0, 7) +
                            Label(2, 0, "far") + Number(0, 1, 2.5) + Label(1, 1, "x") + Number(1, 1, 0) + Eof();
  const Examined e = Examine(bytes, true, true);
  EXPECT_EQ(e.names, (std::map<int, std::string>{{1, "Quantities"}, {2, "7.00"}}));
  using Note = std::tuple<int, std::string, bool>;
  EXPECT_EQ(e.notes, (std::vector<Note>{{1, "2.50", false}, {2, "x", true}, {2, "", false}}));
}

// The data cell "1" stands before the name B, so a pass that stopped at the first cell below row 0
// would miss B. With examine off, the data cells give no notes.
TEST(LotusExamination, NamesOnlyStillFindsEveryNameOfAColumnOrderedSheet) {
  const std::string bytes = Bof() + Dimensions(0, 0, 1, 1) + Label(0, 0, "A") + Label(0, 1, "1") + Label(1, 0, "B") +
                            Label(1, 1, "2") + Eof();
  const Examined e = Examine(bytes, true, false);
  EXPECT_EQ(e.names, (std::map<int, std::string>{{1, "A"}, {2, "B"}}));
  EXPECT_TRUE(e.notes.empty());
}

}  // namespace
}  // namespace kv::formats
