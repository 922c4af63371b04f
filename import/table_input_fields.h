// "I n p u t   F i e l d s   A d j u s t m e n t s": where each field of a table file stands in
// its lines, as start column and input width per row of the field table. The window, the cursor
// moves and the line editor are those of the field table editor (fields_adjust.h), over two
// columns: 0 the start column, 1 the input width.
//
// Cell rules (an empty answer keeps the value; a refused answer is edited again, without a
// message, with what was typed): the start column at least 1 and, for fixed-length records, at most
// the record length; the width 1..254 and, for fixed-length records, not past the record's last
// column (formats/table_columns.h).
//
// F2 lays the rows after the cursor row out again (RetabFields) with the default spacing. The
// screen is left by F10 (Continue), Esc (Back) or the quit key (the main menu). No row ever holds a
// refused value.
#pragma once

#include "import/import_program.h"

namespace kv::import {

struct InputFieldRules {
  int spacing = 0;        // DefaultSpacing, for F2
  int record_length = 0;  // fixed-length records; 0 for a source with line ends
};

ScreenEnd AdjustInputFields(ImportProgram& p, const InputFieldRules& rules);

// The rows' columns laid out again after row `n` (1-based), as F2 does.
void RetabRows(FieldTable& table, int n, int spacing);

// The cell rules; false for a refused answer (the row is then unchanged).
bool accept_input_cell(FieldRow& row, int column, const std::string& answer, int record_length);

}  // namespace kv::import
