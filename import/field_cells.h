// The rules for what the user types into a cell of the field table editor. An accepted answer
// changes the row; a refused one changes nothing. An empty answer keeps the old value, except for
// the name, which cannot be emptied.
//
//   column  cell      accepted answers
//   0       import    "Y" or "N" (trimmed, either case)
//   1       name      A..Z and "_" anywhere, digits after the first character, not the name of
//                     another row (trimmed, upper-cased)
//   2       type      "C", "N", "D" or "L" (either case); a new "D" is 8 wide, a new "L" 1 wide
//   3       width     1..254; an "N" row is then cut to 19, also after an empty answer
//   4       decimals  0..14, and decimals + 1 not above the width when decimals are above 0
#pragma once

#include <string>

#include "import/field_table.h"

namespace kv::import {

inline constexpr int kColumnImport = 0, kColumnName = 1, kColumnType = 2, kColumnWidth = 3, kColumnDecimals = 4;

struct CellVerdict {
  bool accepted = false;
  std::string message;  // for a refused name: the message to show
  std::string preset;   // for a refused answer: what the cell is edited with again
};

CellVerdict check_cell(FieldTable& table, int n, int column, const std::string& answer);

// The text a cell shows and is edited with.
std::string cell_text(const FieldRow& row, int column);

// The last column a row of that type can edit (4 for "N", 3 for "C", 2 for "D" and "L").
int last_editable_column(int16_t type);
// A requested column limited to what the row's type allows.
int limited_column(int column, int16_t type);

}  // namespace kv::import
