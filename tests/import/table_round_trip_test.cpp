// Round trips through the real programs: KVEXPORT writes a table file with a line of names, KVIMPORT
// reads it back with the columns of the fields' widths (names from the first line), and the new
// database holds the records that were exported (a blank date, exported as "  -  -    ", comes back
// blank).
#include <gtest/gtest.h>

#include "tests/export/export_rig.h"
#include "tests/import/import_rig.h"

namespace kv::test {
namespace {

TEST(TableRoundTrip, ExportedTableFilesImportBackToTheSameRecords) {
  const std::vector<FieldSpec> fields = {
      {"PARTNO", 'C', 6}, {"DESCRIPT", 'C', 24}, {"PRICE", 'N', 8, 2}, {"BOUGHT", 'D', 8}, {"REORDER", 'L', 1}};
  const std::vector<Row> rows = {{"A-100", "Hex bolt, 10 mm", "0.35", "19990131", "T"},
                                 {"B-7", "Washer \"flat\"", "12.50", "20000229", "F"},
                                 {"", "", "", "", ""},
                                 {"Z-999", "Longest description here", "-1234.56", "18991231", "T"}};
  // Spacing 1 between the columns.
  ExportRig out("T{Enter}{F10}{F3}{F10}1{F10}{Enter}");
  out.Build("PARTS", fields, rows);
  out.Open("PARTS");
  out.Run();
  const std::string table = out.Output("PARTS.TBL");
  ASSERT_FALSE(table.empty());

  // Options: names, 5 fields, spacing 1. Columns 6, 24, 8, 10 and 1 wide, re-tabbed from row 1.
  // Fields Adjust: PRICE numeric 8.2, BOUGHT a date, REORDER logical.
  ImportRig in(
      "T{F10}{Enter}"
      "{Enter}5{Enter}{Enter}{Enter}1{F10}"
      "{Tab}6{Enter}{Tab}24{Enter}{Tab}8{Enter}{Tab}10{Enter}{Tab}1{Ctrl-PgUp}{F2}{F10}"
      "{Down}{Down}{Tab}{Tab}N{Enter}{Enter}2{Enter}{Tab}{Tab}D{Enter}{Tab}{Tab}L{F10}"
      "{Enter}{Enter}");
  in.write_data("PARTS.TBL", table);
  in.run();
  const DatabaseDump dump = in.records("PARTS");
  EXPECT_EQ(dump.fields,
            (std::vector<std::string>{"PARTNO C 6.0", "DESCRIPT C 24.0", "PRICE N 8.2", "BOUGHT D 8.0", "R L 1.0"}))
      << "a name is cut to its column and spacing when written, and read in its column";
  ASSERT_EQ(dump.records.size(), rows.size()) << table;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string want = rows[i][0];
    want.resize(6, ' ');
    std::string description = rows[i][1];
    description.resize(24, ' ');
    std::string price = rows[i][2].empty() ? "0.00" : rows[i][2];
    price.insert(0, 8 - price.size(), ' ');
    std::string date = rows[i][3].empty() ? std::string(8, ' ') : rows[i][3];
    std::string flag = rows[i][4].empty() ? " " : rows[i][4];
    EXPECT_EQ(dump.records[i], want + description + price + date + flag) << i;
  }
}

}  // namespace
}  // namespace kv::test
