// The window of the field table editor and how the navigation keys move its cursor.
//
// State: `WindowTop` (first table row shown, from 1), `CursorLine` (0..19, the window line of the
// cursor) and `CursorColumn` (0 import, 1 name, 2 type, 3 width, 4 decimals). Invariants after
// every move, for a table of at least one row:
//   1. WindowTop + CursorLine is a row of the table (1..FieldCount), and WindowTop >= 1.
//   2. CursorColumn is an editable column of that row's type.
#pragma once

#include "import/field_table.h"

namespace kv::import {

inline constexpr int kWindowLines = 20;

struct FieldWindow {
  int WindowTop = 1;
  int CursorLine = 0;
  int CursorColumn = 0;

  int row() const { return WindowTop + CursorLine; }
};

enum class Move {
  kNextColumn,      // Enter, Tab, cursor right
  kPreviousColumn,  // Shift+Tab, cursor left
  kDown,
  kUp,
  kPageDown,
  kPageUp,
  kWindowFirst,  // Ctrl+Home
  kWindowLast,   // Ctrl+End
  kTableFirst,   // Ctrl+PgUp
  kTableLast,    // Ctrl+PgDn
};

// Moves the cursor; returns true when the key could not move it and the editor beeps. With
// `last_column` at 0 or above, every row edits the columns 0..last_column whatever its type (for
// editors of other columns of the table).
bool move_cursor(FieldWindow& w, Move move, const FieldTable& table, int last_column = -1);

}  // namespace kv::import
