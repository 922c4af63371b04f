// The new database of an import: records written in order, and the row collector that takes cells
// in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "import/import_program.h"
#include "import/target_database.h"
#include "tests/import/import_rig.h"

namespace kv::import {
namespace {

// One call of PutCell: row and column count from 1, and the value is the text as an import would
// read it, not yet in its stored form.
struct Cell {
  uint16_t row;
  int column;
  std::string value;
};

// Runs `fill` on a new database CELLS of three fields (C 5, N 6.2, L 1) and returns its records.
test::DatabaseDump with_new_database(const std::function<void(TargetDatabase&)>& fill) {
  // No keys are needed: the body below works on the target directly and passes through no screen.
  test::ImportRig rig("");
  rig.rig.run([&](common::ProgramExits&) {
    ImportProgram p(rig.rig.pc());
    p.shared.data_drive = "C:";
    p.shared.data_path = "\\DATA\\";
    p.shared.database_name = "CELLS";
    FieldTable& t = p.table();
    // The defaults come first and supply what is not set below, such as the names FIELD1 to FIELD3
    // and type C of the first field. The widths 5, 6 and 1 make records of 12 characters.
    SetDefaultFieldTable(t, 0);
    t.FieldCount = 3;
    t.row(1).FieldWidth = 5;
    t.row(2).FieldType = kTypeNumeric;
    t.row(2).FieldWidth = 6;
    t.row(2).Decimals = 2;
    t.row(3).FieldType = kTypeLogical;
    t.row(3).FieldWidth = 1;
    ASSERT_TRUE(p.target.CreateTargetDatabase());
    fill(p.target);
    // The database is closed before its records are read back below.
    p.target.close();
  });
  return rig.records("CELLS");
}

std::vector<std::string> collected(std::vector<Cell> cells, bool by_column) {
  if (by_column) {
    // The sort is stable so that two values for the same cell keep their order and the later one
    // still wins.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
      return std::tie(a.column, a.row) < std::tie(b.column, b.row);
    });
  }
  return with_new_database([&](TargetDatabase& target) {
           for (const Cell& c : cells) target.PutCell(c.row, c.column, c.value);
           target.FinishRows();
         })
      .records;
}

TEST(RowCollector, CellsByRowOrByColumnGiveTheSameRecords) {
  const std::vector<Cell> cells = {{1, 1, "abc"}, {1, 2, "1.5"}, {1, 3, "y"},  {2, 1, "de"},
                                   {2, 3, "F"},   {3, 2, "-7"},  {3, 1, "fgh"}};
  // An empty numeric cell holds 0, as an empty number text does.
  const std::vector<std::string> expected = {"abc    1.50Y", "de     0.00F", "fgh   -7.00 "};
  EXPECT_EQ(collected(cells, false), expected);
  EXPECT_EQ(collected(cells, true), expected);
}

// Row 1 gets "uno" after row 5 has begun, so an earlier row must still be open to change. Rows 2
// to 4 get no cell and become 12 blanks, without the 0.00 that a row with some cells has.
TEST(RowCollector, GapsBecomeBlankRecordsAndTheLastValueOfACellWins) {
  const std::vector<Cell> cells = {{1, 1, "one"}, {5, 1, "five"}, {1, 1, "uno"}, {5, 2, "5"}};
  EXPECT_EQ(collected(cells, false),
            (std::vector<std::string>{"uno    0.00 ", std::string(12, ' '), std::string(12, ' '), std::string(12, ' '),
                                      "five   5.00 "}));
}

TEST(TargetDatabase, RowsAreWrittenAndReadBackInTheirStoredForms) {
  const test::DatabaseDump dump = with_new_database([](TargetDatabase& target) {
    target.WriteBlankRecord(1);
    // 1234.567 rounds to 1234.57, seven characters for a field of six, so the field is filled with
    // asterisks. The collector goes on at row 2, after the blank record written directly.
    target.PutCell(2, 2, "1234.567");
    target.FinishRows();
  });
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"FIELD1 C 5.0", "FIELD2 N 6.2", "FIELD3 L 1.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{std::string(12, ' '), "     ****** "}));
}

}  // namespace
}  // namespace kv::import
