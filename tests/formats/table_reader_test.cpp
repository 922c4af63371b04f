// The reading side of table files: column rules, rows of sequential and fixed-length sources, names,
// and the formatted-text files other programs write.
#include "formats/table_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/table_columns.h"

namespace kv::formats {
namespace {

using Lines = std::vector<std::string>;
using Columns = std::vector<TableColumn>;

// What one pass over a source gives: the name line if there was one, the data rows with tabs and
// control bytes already turned into blanks, and the bytes at the end that fill no whole record.
struct Read {
  bool has_name = false;
  std::string names;
  Lines rows;
  uint64_t leftover = 0;
};

// Runs a reader in the order a caller must keep: the name line first, then rows until NextLine
// returns false, then the leftover count. With ask_names false it goes straight to the rows, and a
// layout with names must then pass over the name line by itself.
Read read_all(std::string_view bytes, TableLayout layout, bool ask_names = true) {
  MemorySource source(bytes);
  TableReader reader(source, layout);
  Read r;
  if (ask_names) r.has_name = reader.ReadNameLine(r.names);
  std::string line;
  while (reader.NextLine(line)) r.rows.push_back(line);
  // A caller may ask again after the end, so a second call must not start over or return the last
  // row once more.
  EXPECT_FALSE(reader.NextLine(line)) << "the end stays the end";
  r.leftover = reader.LeftoverBytes();
  return r;
}

// The last member of both layouts is the last column to keep; 0 means that rows are not cut.
TableLayout sequential(bool names) { return {true, 80, names, 0}; }
TableLayout fixed(int length, bool names) { return {false, length, names, 0}; }

// Binary mode keeps CR LF and 1Ah as they are on each platform, which the reader has to handle
// itself. A file that cannot be opened gives an empty string, so callers check for that.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RetabFields, LaterColumnsFollowTheEarlierOnes) {
  // Rows count from 1, and the last argument is the gap between columns. Each start after the
  // given row is the start before it plus its width plus the gap: 1 + 10 + 2 = 13, then 25, and so
  // on.
  Columns six(6, TableColumn{1, 10});
  RetabFields(six, 1, 2);
  std::vector<int> starts;
  for (const TableColumn& c : six) starts.push_back(c.start);
  EXPECT_EQ(starts, (std::vector<int>{1, 13, 25, 37, 49, 61}));

  // A wider third column, re-tabbed from row 3: rows 1 to 3 keep their columns, the rest move on.
  six[2].width = 15;
  six[1].start = 14;  // an edit of an earlier row is left alone
  // Row 3 keeps its start of 25 and passes its new width on: 25 + 15 + 2 = 42, then 42 + 10 + 2 =
  // 54.
  RetabFields(six, 3, 2);
  starts.clear();
  for (const TableColumn& c : six) starts.push_back(c.start);
  EXPECT_EQ(starts, (std::vector<int>{1, 14, 25, 42, 54, 66}));
}

TEST(TableColumnRules, StartAndWidthAgainstTheRecordLength) {
  struct Case {
    int start, width, record_length;
    bool start_ok, width_ok;
  };
  // A start must lie within 1 and the record length. A width must lie within 1 and 254 and end
  // inside the record: 71 + 10 - 1 = 80 fits, one more does not. The two rules are judged apart,
  // so start 0 fails while its width of 5 passes. Sequential records have no length to end in,
  // which lets 5000 pass.
  const Case cases[] = {
      {71, 10, 80, true, true},
      {71, 11, 80, true, false},
      {81, 1, 80, false, false},
      {80, 1, 80, true, true},
      {0, 5, 80, false, true},
      {1, 254, 300, true, true},
      {1, 255, 300, true, false},
      {1, 0, 80, true, false},
      {5000, 254, kSequentialRecords, true, true},
      {0, 1, kSequentialRecords, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "/" << c.width << " in " << c.record_length);
    EXPECT_EQ(StartColumnAllowed(c.start, c.record_length), c.start_ok);
    EXPECT_EQ(InputWidthAllowed(c.start, c.width, c.record_length), c.width_ok);
  }
}

TEST(TableColumns, FieldTextsAreCutFromTheLineAndShortLinesGiveShortTexts) {
  // Columns may overlap, begin past the end of the line, or be invalid (start 0, width 0). Each
  // still gets its own entry, so that field numbers and column numbers stay in step.
  const Columns columns = {{1, 4}, {5, 6}, {9, 5}, {30, 3}, {0, 3}, {3, 0}};
  std::vector<std::string> fields;
  SplitTableLine("abcdefghij", columns, fields);
  EXPECT_EQ(fields, (Lines{"abcd", "efghij", "ij", "", "", ""}));
  // The vector still holds the fields of the line before; a split must replace them and not
  // append.
  SplitTableLine("", columns, fields);
  EXPECT_EQ(fields, (Lines(6, "")));
  // Names are trimmed on both sides, whereas SplitTableLine keeps the blanks of a field.
  EXPECT_EQ(TableFieldNames("  Name  Town  ", Columns{{1, 6}, {7, 8}}), (Lines{"Name", "Town"}));
  // The largest end among the columns, here that of the fourth: 30 + 3 - 1 = 32.
  EXPECT_EQ(LastColumnRead(columns), 32u);
}

TEST(TableReader, SequentialRows) {
  struct Case {
    const char* what;
    std::string bytes;
    bool names;
    bool has_name;
    std::string name_line;
    Lines rows;
  };
  // Tab stops lie every 8 columns, so a tab at column 5 leads to column 9. Blank lines are skipped
  // only in front of the names; between rows they count as rows. The text with a NUL byte is built
  // with its length, because a plain literal would end at the NUL.
  const Case cases[] = {
      {"names, then rows", "N   C\r\n1   a\r\n2   b\r\n", true, true, "N   C", {"1   a", "2   b"}},
      {"no names", "1   a\r\n2   b\r\n", false, false, "", {"1   a", "2   b"}},
      {"a last line without CR LF", "1\r\n2", false, false, "", {"1", "2"}},
      {"blank lines before the names", "\r\n   \r\nN\r\n1\r\n", true, true, "N", {"1"}},
      {"a blank line in the middle is a blank row", "1\r\n\r\n3\r\n", false, false, "", {"1", "", "3"}},
      {"an empty line at the very end is no row", "1\r\n\r\n", false, false, "", {"1"}},
      {"a tab at column 5 moves the text to column 9", "abcd\tx\r\n", false, false, "", {"abcd    x"}},
      {"NUL and other control bytes are blanks", std::string("a\0b\x07", 4) + "\r\n", false, false, "", {"a b "}},
      {"LF line ends", "N\n1\n2\n", true, true, "N", {"1", "2"}},
      {"CR line ends", "N\r1\r2\r", true, true, "N", {"1", "2"}},
      {"only blank lines: no names, no rows", "\r\n  \r\n", true, false, "", {}},
      {"empty source", "", true, false, "", {}},
      {"1Ah ends the text", "1\r\n2\x1a\r\n3\r\n", false, false, "", {"1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ReadNameLine is called even when the layout has no names: it must then return false and
    // leave the first row for NextLine.
    const Read r = read_all(c.bytes, sequential(c.names));
    EXPECT_EQ(r.has_name, c.has_name);
    EXPECT_EQ(r.names, c.name_line);
    EXPECT_EQ(r.rows, c.rows);
    // Data rows come out the same when nobody asks for the name row first.
    EXPECT_EQ(read_all(c.bytes, sequential(c.names), false).rows, c.rows);
  }
}

TEST(TableReader, FixedLengthRecords) {
  const std::string a(80, 'a'), b(80, 'b'), c(80, 'c');
  struct Case {
    const char* what;
    std::string bytes;
    int length;
    bool names;
    size_t rows;
    uint64_t leftover;
  };
  // Rows are the whole records less the name record, and what remains is left over: 250 bytes of
  // 80 make 3 rows and 10 bytes. A name record that is cut short is not consumed, so all 5 bytes
  // of "short" stay in the count.
  const Case cases[] = {
      {"240 bytes of 80 with names", a + b + c, 80, true, 2, 0},
      {"240 bytes of 80 without names", a + b + c, 80, false, 3, 0},
      {"a short last record is left over", a + b + c + "0123456789", 80, false, 3, 10},
      {"a record longer than the file", "short", 80, false, 0, 5},
      {"names only in a file shorter than a record", "short", 80, true, 0, 5},
      {"a record length below 1 reads bytes one by one", "xyz", 0, false, 3, 0},
      {"empty source", "", 80, true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Read r = read_all(k.bytes, fixed(k.length, k.names));
    EXPECT_EQ(r.rows.size(), k.rows);
    EXPECT_EQ(r.leftover, k.leftover);
  }
}

TEST(TableReader, FixedLengthRecordsKeepEveryByteAsAColumn) {
  // Line ends, 1Ah and tabs inside a record are characters of it: the record boundaries never move.
  const std::string bytes = std::string("ab\r\n\x1a\tcdef") + "0123456789";
  // The first record is 10 bytes but gives 12 columns: CR, LF and 1Ah become one blank each, and
  // the tab at column 6 fills up to column 8, so "cdef" starts at column 9.
  const Read r = read_all(bytes, fixed(10, false));
  EXPECT_EQ(r.rows, (Lines{"ab      cdef", "0123456789"}));
  const Read named = read_all(bytes, fixed(10, true));
  EXPECT_TRUE(named.has_name);
  EXPECT_EQ(named.names, "ab      cdef");
  EXPECT_EQ(named.rows, (Lines{"0123456789"}));
}

TEST(TableReader, CuttingAfterTheLastColumnReadKeepsTheFields) {
  // 100,000 characters of tabs and text: cut after the last column read, the fields are the same.
  std::string line;
  // Every third byte is a tab, so three bytes fill eight columns and the expanded row is far
  // longer than the line.
  for (int i = 0; i < 100000; ++i) line += (i % 3 == 0) ? '\t' : static_cast<char>('a' + i % 26);
  const Columns columns = {{1, 12}, {20, 30}, {300, 254}};
  TableLayout whole = sequential(false);
  TableLayout cut = whole;
  // The cut falls after column 300 + 254 - 1 = 553.
  cut.last_column = LastColumnRead(columns);
  const Read a = read_all(line + "\r\n", whole);
  const Read b = read_all(line + "\r\n", cut);
  ASSERT_EQ(a.rows.size(), 1u);
  // The part of the line behind the cut must be dropped and not come back as a second row.
  ASSERT_EQ(b.rows.size(), 1u);
  EXPECT_GT(a.rows[0].size(), line.size());
  std::vector<std::string> fa, fb;
  SplitTableLine(a.rows[0], columns, fa);
  SplitTableLine(b.rows[0], columns, fb);
  EXPECT_EQ(fa, fb);
  // Equal fields alone could both be short; the full width shows that the cut row still reaches
  // the last column.
  EXPECT_EQ(fb[2].size(), 254u);
}

// Formatted-text files written by spreadsheets, read with the columns a user would give.
struct PublicFile {
  const char* file;
  Columns columns;
  // Empty when the file has no name line; the test then reads its first line as data.
  Lines names;
  // Only the first rows are compared, blanks included; row_count covers the rest of the file.
  std::vector<Lines> first_rows;
  size_t row_count;
};

TEST(TableReader, FormattedTextFilesOfSpreadsheets) {
  const PublicFile files[] = {
      {"SheetJS__test_files/write.prn",
       {{1, 5}, {6, 6}, {12, 9}, {21, 7}},
       {},
       // Columns that run together ("2/19/140.3") come apart at the columns given.
       {{"    1", "     2", "        3", ""},
        {"TRUE ", "FALSE ", "         ", "sheetjs"},
        {"foo  ", "bar   ", "  2/19/14", "0.3"}},
       4},
      {"SheetJS__test_files/ErrorTypes.prn",
       {{1, 10}, {11, 10}, {21, 10}, {31, 10}, {41, 10}, {51, 10}, {61, 10}, {71, 10}, {81, 10}, {91, 12}},
       {"Error", "Bang", "Que", "Non", "Val", "ErrType", "Type", "ISERR", "ISNA", "ErrTypeIsErr"},
       {{"  #NULL!  ", "  #NULL!  ", "#NULL?    ", "#NULL     ", "         1", "         1", "        16", "   TRUE   ",
         "  FALSE   ", "  FALSE"}},
       13},
      {"SheetJS__test_files/formula_stress_test.0.prn",
       {{1, 14}, {15, 9}},
       {"Database", ""},
       {{"DAVERAGE      ", "#######  "}, {"DCOUNT        ", "        3"}},
       44},  // the empty line at the very end is no row
  };
  for (const PublicFile& f : files) {
    SCOPED_TRACE(f.file);
    const std::string bytes = file_text(std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / f.file);
    ASSERT_FALSE(bytes.empty());
    // The layout has to know about the names before reading starts, or the name line would be
    // counted as a row.
    const bool names = !f.names.empty();
    TableLayout layout = sequential(names);
    layout.last_column = LastColumnRead(f.columns);
    MemorySource source(bytes);
    TableReader reader(source, layout);
    std::string line;
    if (names) {
      ASSERT_TRUE(reader.ReadNameLine(line));
      EXPECT_EQ(TableFieldNames(line, f.columns), f.names);
    }
    std::vector<Lines> rows;
    std::vector<std::string> fields;
    while (reader.NextLine(line)) {
      SplitTableLine(line, f.columns, fields);
      rows.push_back(fields);
    }
    EXPECT_EQ(rows.size(), f.row_count);
    // The count check above does not stop the test, so the loop also ends at the rows really read.
    for (size_t i = 0; i < f.first_rows.size() && i < rows.size(); ++i) EXPECT_EQ(rows[i], f.first_rows[i]) << i;
  }
}

}  // namespace
}  // namespace kv::formats
