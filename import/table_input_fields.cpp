// The column editor of the table import; see table_input_fields.h.
#include "import/table_input_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "common/basic_numbers.h"
#include "common/disk_prompts.h"
#include "common/prompts.h"
#include "formats/table_columns.h"
#include "import/field_window.h"
#include "import/fields_adjust.h"
#include "import/option_rows.h"

namespace kv::import {
namespace {

using common::Colour;

// Lets the user edit the start column and input width of each field in a scrolling window,
// directly in the field table. Each pass of the main loop edits one cell, checks the answer,
// stores it in the row and then acts on the key that ended the edit. A refused answer leads
// straight back to the same cell, so neither F10 nor a cursor move can leave it. The layout
// function is shared with the table import, which uses it for the default columns.
constexpr int kHeadingRow = 2;
constexpr int kFirstLineRow = 3;
constexpr int kColumnStart = 0;
constexpr int kLastColumn = 1;  // the width

constexpr std::array<WindowCell, 2> kCells = {{
    {10, 4, "Enter the starting column for this field"},
    {20, 3, "Enter the number of columns for this field"},
}};

int cell_number(const FieldRow& r, int column) { return column == kColumnStart ? r.StartColumn : r.InputWidth; }
std::string cell_value(const FieldRow& r, int column) { return std::to_string(cell_number(r, column)); }

// Blanks the screen line before it looks at the row number, so lines below the last field come out
// empty and no digits of a longer number remain.
void draw_line(ImportProgram& p, int line, int n) {
  common::Screen& s = p.screen();
  const int row = kFirstLineRow + line;
  s.at(row, 1);
  s.use(Colour::kNormal, 1);
  s.blank_line();
  const FieldTable& t = p.table();
  if (n < 1 || n > t.FieldCount) return;
  s.at(row, 1);
  s.print_in(Colour::kNormal, 1, right_aligned(n, 3));
  for (int column = kColumnStart; column <= kLastColumn; ++column) {
    const WindowCell& cell = kCells[static_cast<size_t>(column)];
    s.at(row, cell.col);
    s.print_in(Colour::kBright, 2, right_aligned(cell_number(t.row(n), column), static_cast<size_t>(cell.width)));
  }
}

void draw_window(ImportProgram& p, const FieldWindow& w) {
  for (int line = 0; line < kWindowLines; ++line) draw_line(p, line, w.WindowTop + line);
}

void draw_screen(ImportProgram& p, const FieldWindow& w) {
  common::Screen& s = p.screen();
  common::open_screen(s, "I n p u t   F i e l d s   A d j u s t m e n t s");
  show_key_line(p, {{"F2", "Re-tab subsequent fields    "}, {"F10", "Continue"}});
  s.at(kHeadingRow, 1);
  s.print_in(Colour::kBright, 1, "Num    Column    Width");
  draw_window(p, w);
}

void edit_cell(ImportProgram& p, const FieldWindow& w, const std::string& preset) {
  edit_window_cell(p, kCells[static_cast<size_t>(w.CursorColumn)], w.CursorLine, preset);
}

// Calculated starts can exceed 16 bits: 128 fields of width 254 with spacing 99 put the last one
// at 1 + 127 * 353 = 44,832, which is stored as 32,767.
int16_t saturated(int value) {
  return static_cast<int16_t>(
      std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

// Works on a copy of all columns and writes back just the starts after row n. Row n and those
// before it keep their places, and no width changes. With n as the last row nothing is altered.
void RetabRows(FieldTable& table, int n, int spacing) {
  std::vector<formats::TableColumn> columns;
  for (int k = 1; k <= table.FieldCount; ++k) columns.push_back({table.row(k).StartColumn, table.row(k).InputWidth});
  formats::RetabFields(columns, static_cast<size_t>(std::max(n, 1)), spacing);
  for (int k = n + 1; k <= table.FieldCount; ++k)
    table.row(k).StartColumn = saturated(columns[static_cast<size_t>(k - 1)].start);
}

bool accept_input_cell(FieldRow& row, int column, const std::string& answer, int record_length) {
  if (answer.empty()) return true;
  // The fraction is cut off before the range test, so 12.7 becomes 12 and 0.9 becomes 0 and is
  // refused. The upper limit makes the casts to 16 bits exact.
  const double number = std::floor(common::val(answer));
  if (number < 1 || number > std::numeric_limits<int16_t>::max()) return false;
  const int value = static_cast<int>(number);
  if (column == kColumnStart) {
    if (!formats::StartColumnAllowed(value, record_length)) return false;
    row.StartColumn = static_cast<int16_t>(value);
    return true;
  }
  // The width is judged from the start column already in the row. In a record of 80 with a start
  // of 75, 6 is the largest width that fits (columns 75 to 80).
  if (!formats::InputWidthAllowed(row.StartColumn, value, record_length)) return false;
  row.InputWidth = static_cast<int16_t>(value);
  return true;
}

ScreenEnd AdjustInputFields(ImportProgram& p, const InputFieldRules& rules) {
  FieldTable& t = p.table();
  FieldWindow w;
  draw_screen(p, w);
  std::string preset = cell_value(t.row(w.row()), w.CursorColumn);
  for (;;) {
    edit_cell(p, w, preset);
    const common::SharedBlock& b = p.shared;
    const std::string key = p.console.key;
    // Esc is tested before the answer is taken, so the text being typed is dropped. Cells accepted
    // earlier stay changed in the table.
    if (key == common::kEscKey) return ScreenEnd::kBack;
    if (!accept_input_cell(t.row(w.row()), w.CursorColumn, p.console.fld_result, rules.record_length)) {
      // The typed text becomes the preset, so the user corrects it instead of starting from the
      // stored value.
      preset = p.console.fld_result;
      continue;
    }
    draw_line(p, w.CursorLine, w.row());
    if (key == b.key_f10) return ScreenEnd::kContinue;
    if (key == b.key_f2) {
      // The current cell has already been stored, so a width just typed counts. If field 1 goes
      // from 10 to 15 columns with spacing 0, F2 moves field 2 from 11 to 16.
      RetabRows(t, w.row(), rules.spacing);
      draw_window(p, w);
    } else if (const std::optional<Move> move = navigation_move(p.console)) {
      const int top = w.WindowTop;
      if (move_cursor(w, *move, t, kLastColumn)) p.screen().error_beep();
      if (*move == Move::kTableLast) w.CursorColumn = kColumnStart;
      // The whole window is drawn again just when it scrolled; the edited line was refreshed
      // above.
      if (w.WindowTop != top) draw_window(p, w);
    } else {
      p.screen().error_beep();
    }
    // Loaded again after every accepted answer, because the cursor may have moved to another cell.
    preset = cell_value(t.row(w.row()), w.CursorColumn);
  }
}

}  // namespace kv::import
