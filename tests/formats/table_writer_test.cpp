// The writing side of table files, byte for byte, and the round trip through the reader with the
// columns the names line announces.
#include "formats/table_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/table_columns.h"
#include "formats/table_reader.h"

namespace kv::formats {
namespace {

using Values = std::vector<std::string_view>;

// Gathers everything the writer sends to its sink in one string, so a test compares whole files.
// The sink holds a reference to `out`, which therefore has to be declared before the writer. The
// name line goes out only if the settings ask for it, and before the records, as in a real file.
std::string write(const TableExportSettings& settings, std::vector<TableOutputField> fields,
                  const std::vector<Values>& records, size_t* cut = nullptr) {
  std::string out;
  TableWriter writer(settings, std::move(fields), [&out](std::string_view bytes) { out.append(bytes); });
  if (settings.output_field_names) writer.WriteNameLine();
  for (const Values& r : records) writer.WriteRecord(r);
  // Read after the last record, so the number covers the whole run of records.
  if (cut != nullptr) *cut = writer.CutValues();
  return out;
}

// Each case gives one complete file and its number of cut values. In the case of fitted values,
// "ab" is filled to 4 columns, one blank follows, and the 12 characters of "toolongvalue" lose
// their last two, which counts as 1. The empty record still gives a full line of 4 + 1 + 10 = 15
// blanks. Shortening LONGNAME to LONG leaves the count at 0: names are not values.
TEST(TableWriter, LinesByteForByte) {
  struct Case {
    const char* what;
    TableExportSettings settings;
    std::vector<TableOutputField> fields;
    std::vector<Values> records;
    std::string expected;
    size_t cut;
  };
  const Case cases[] = {
      {"spacing 1: lines of 8 + 1 + 5, the name line 9 + 6 keeps its blanks",
       {1, true},
       {{"AMOUNT", 'N', 8}, {"CITY", 'C', 5}},
       {{"   12.50", "Oslo "}},
       "AMOUNT   CITY  \r\n   12.50 Oslo \r\n",
       0},
      {"spacing 0, no names",
       {0, false},
       {{"A", 'C', 3}, {"B", 'L', 1}},
       {{"abc", "T"}, {"x  ", " "}},
       "abcT\r\nx   \r\n",
       0},
      {"a date takes 10 columns, its name too",
       {2, true},
       {{"BORN", 'D', 8}, {"N", 'N', 3}},
       {{"12-31-1999", "  7"}},
       "BORN        N    \r\n12-31-1999    7\r\n",
       0},
      {"a name longer than its column is cut",
       {0, true},
       {{"LONGNAME", 'C', 4}, {"X", 'C', 2}},
       {{"abcd", "ef"}},
       "LONGX \r\nabcdef\r\n",
       0},
      {"values are fitted to their columns",
       {1, false},
       {{"C", 'C', 4}, {"M", 'M', 10}},
       {{"ab", "toolongvalue"}, {}},
       "ab   toolongval\r\n               \r\n",
       1},
      {"a spacing outside 0..99 is held to it", {-3, true}, {{"A", 'C', 2}}, {{"ab"}}, "A \r\nab\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t cut = 0;
    EXPECT_EQ(write(c.settings, c.fields, c.records, &cut), c.expected);
    EXPECT_EQ(cut, c.cut);
  }
}

// The reader is given columns computed from the fields, not found in the text. That matters at
// spacing 0, where the names Y and NOTE touch in the name line and only the column positions part
// them.
TEST(TableWriter, WrittenFilesReadBackAtTheColumnsOfTheirNames) {
  const std::vector<TableOutputField> fields = {
      {"NAME", 'C', 12}, {"AMOUNT", 'N', 9}, {"BORN", 'D', 8}, {"Y", 'L', 1}, {"NOTE", 'C', 20}};
  const std::vector<Values> records = {
      {"Smith, J    ", "   12.500", "02-29-2000", "T", "a note"},
      {"            ", "    0.000", "  -  -    ", " ", ""},
      {"Jones       ", "-1234.560", "01-01-1900", "F", "last field"},
  };
  for (int spacing : {0, 1, 3}) {
    SCOPED_TRACE(spacing);
    const std::string bytes = write({spacing, true}, fields, records);
    std::vector<TableColumn> columns;
    // Each column begins with the same 1 and gets its width only; RetabFields then spreads them. A
    // date is 10 wide here, not the 8 of its field, so at spacing 0 the fields start at 1, 13, 22,
    // 32 and 33, and at spacing 3 at 1, 16, 28, 41 and 45.
    for (const TableOutputField& f : fields) columns.push_back({1, TableColumnWidth(f.type, f.width)});
    RetabFields(columns, 1, spacing);

    MemorySource source(bytes);
    TableReader reader(source, {true, 80, true, 0});
    std::string line;
    ASSERT_TRUE(reader.ReadNameLine(line));
    EXPECT_EQ(TableFieldNames(line, columns), (std::vector<std::string>{"NAME", "AMOUNT", "BORN", "Y", "NOTE"}));
    std::vector<std::string> read;
    for (const Values& r : records) {
      ASSERT_TRUE(reader.NextLine(line));
      SplitTableLine(line, columns, read);
      for (size_t i = 0; i < r.size(); ++i) {
        std::string want(r[i]);
        // Fields come back at full column width, so a short value is filled up before the
        // comparison: "a note" gains 14 blanks to reach 20, and the empty note becomes 20 blanks.
        want.resize(static_cast<size_t>(columns[i].width), ' ');
        EXPECT_EQ(read[i], want) << i;
      }
    }
    // The line end after the last record must not read as one more, empty line.
    EXPECT_FALSE(reader.NextLine(line));
  }
}

}  // namespace
}  // namespace kv::formats
