// Cursor moves of the field table editor; see field_window.h.
#include "import/field_window.h"

#include <algorithm>

#include "import/field_cells.h"

namespace kv::import {
namespace {

// Turns one key's move into a new window top, cursor line and cursor column. move_cursor picks the
// step; the helpers change the row through either WindowTop or CursorLine, so that row() moves by
// exactly one. The column is cut to the row's type last, after the row is known, which is why some
// moves may first set a column that the new row cannot edit.
int last_of(const FieldWindow& w, const FieldTable& table, int last_column) {
  return last_column >= 0 ? last_column : last_editable_column(table.row(w.row()).FieldType);
}

// Must run after the row has changed: coming back from a "C" row to a "D" row sets column 4, and
// the clamp makes it 2.
void limit_column(FieldWindow& w, const FieldTable& table, int last_column) {
  w.CursorColumn = std::clamp(w.CursorColumn, 0, last_of(w, table, last_column));
}

// One row down, scrolling at the last window line; false on the last row of the table.
bool step_down(FieldWindow& w, const FieldTable& table) {
  if (w.row() >= table.FieldCount) return false;
  if (w.CursorLine == kWindowLines - 1) {
    ++w.WindowTop;
  } else {
    ++w.CursorLine;
  }
  return true;
}

bool step_up(FieldWindow& w) {
  if (w.row() <= 1) return false;
  if (w.CursorLine == 0) {
    --w.WindowTop;
  } else {
    --w.CursorLine;
  }
  return true;
}

int last_used_line(const FieldWindow& w, const FieldTable& table) {
  // With 5 rows and WindowTop 1 this gives min(20, 5) - 1 = 4, so the cursor never lands on a
  // blank line below the table.
  return std::min(kWindowLines, table.FieldCount - w.WindowTop + 1) - 1;
}

bool next_column(FieldWindow& w, const FieldTable& table, int last_column) {
  if (w.CursorColumn < last_of(w, table, last_column)) {
    ++w.CursorColumn;
    return false;
  }
  if (!step_down(w, table)) return true;
  w.CursorColumn = 0;
  return false;
}

bool previous_column(FieldWindow& w) {
  if (w.CursorColumn > 0) {
    --w.CursorColumn;
    return false;
  }
  if (!step_up(w)) return true;
  w.CursorColumn = kColumnDecimals;
  return false;
}

}  // namespace

bool move_cursor(FieldWindow& w, Move move, const FieldTable& table, int last_column) {
  // With no rows, row() would name a row that is not in use, so nothing moves.
  if (table.FieldCount < 1) return true;
  bool beep = false;
  switch (move) {
    case Move::kNextColumn:
      beep = next_column(w, table, last_column);
      break;
    case Move::kPreviousColumn:
      beep = previous_column(w);
      break;
    case Move::kDown:
      step_down(w, table);
      break;
    case Move::kUp:
      beep = !step_up(w);
      break;
    case Move::kPageDown:
      if (table.FieldCount > kWindowLines - 1) {
        w.WindowTop = std::min(w.WindowTop + w.CursorLine + kWindowLines, table.FieldCount - (kWindowLines - 1));
        w.CursorLine = 0;
      }
      break;
    case Move::kPageUp:
      if (w.row() > 1) {
        w.WindowTop = std::max(w.WindowTop + w.CursorLine - kWindowLines, 1);
        w.CursorLine = 0;
      }
      break;
    case Move::kWindowFirst:
      w.CursorLine = 0;
      w.CursorColumn = 0;
      break;
    case Move::kWindowLast:
      w.CursorLine = last_used_line(w, table);
      w.CursorColumn = kColumnDecimals;
      break;
    case Move::kTableFirst:
      w = FieldWindow{};
      break;
    case Move::kTableLast:
      w.WindowTop = std::max(1, table.FieldCount - (kWindowLines - 1));
      w.CursorLine = table.FieldCount - w.WindowTop;
      w.CursorColumn = kColumnDecimals;
      break;
  }
  limit_column(w, table, last_column);
  return beep;
}

}  // namespace kv::import
