// The labelled input rows that the import's option screens and the source file screen are made of,
// and the keys that move between them.
//
// Editing a row: its help text on row 24 (row blanked first, shown when the help switch is on), the
// label painted in the selection colours, the value edited with the field entry at the value column
// (preset with the current value), then the label painted back in the normal colours. The caller
// checks the answer and shows the value again.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "import/import_program.h"

namespace kv::import {

struct LabelledRow {
  int row = 6;
  std::string label;  // written at column 1
  int value_col = 37;
  int length = 1;  // positions of the entry
  std::string help;
};

// The label in the normal colours and the value in the value colours.
void draw_labelled_row(ImportProgram& p, const LabelledRow& r, const std::string& value);
// Edits the row; the answer is in console.fld_result, the key that ended it in console.key.
void edit_labelled_row(ImportProgram& p, const LabelledRow& r, const std::string& preset);
// Writes `value` at the row's value column in the value colours.
void show_row_value(ImportProgram& p, const LabelledRow& r, const std::string& value);

enum class RowKey { kPrevious, kNext, kF9, kF10, kEsc, kOther };
// Up and Shift+Tab go back, Down, Enter and Tab forward.
RowKey classify_row_key(const common::Console& c);

// Wraps the focus around `count` rows.
int moved_focus(int focus, RowKey key, int count);

// Row 25: each key in the bar colours followed by its caption.
void show_key_line(ImportProgram& p, std::initializer_list<std::pair<const char*, const char*>> captions);

}  // namespace kv::import
