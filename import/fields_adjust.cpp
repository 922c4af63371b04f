// The field table editor; see fields_adjust.h.
#include "import/fields_adjust.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/disk_prompts.h"
#include "common/prompts.h"
#include "import/field_cells.h"
#include "import/field_window.h"
#include "import/option_rows.h"
#include "import/settings_screens.h"

namespace kv::import {
namespace {

using common::Colour;

// Runs the editor as one loop: edit the cell under the cursor, check the answer, redraw its line,
// then act on the key that ended the entry. The line editor leaves that key and the text in the
// console, where AdjustFields reads them. The FieldWindow says which row and column is current,
// and the field table holds the accepted values. A refused answer goes straight back to the same
// cell, so its key has no effect.
constexpr int kHeadingRow = 2;
constexpr int kFirstLineRow = 3;
constexpr int kMessageRow = 24;
constexpr int kKeyRow = 25;

// Indexed by CursorColumn, so the order must be that of the kColumn constants. The screen columns
// are the ones draw_line prints at; change both together.
constexpr std::array<WindowCell, 5> kCells = {{
    {9, 1, "Specify if this field should be imported"},
    {15, 10, "Enter the name for this field"},
    {29, 1, "Enter the field type: Character, Numeric, Logical or Date"},
    {34, 3, "Enter the width for this field"},
    {43, 2, "Enter the number of decimal places for this field"},
}};

void put(common::Screen& s, int row, int col, Colour colour, int set, const std::string& text) {
  s.at(row, col);
  s.print_in(colour, set, text);
}

// Window line `line` showing table row `n`, or blank when the table has no such row.
void draw_line(ImportProgram& p, int line, int n) {
  common::Screen& s = p.screen();
  const int row = kFirstLineRow + line;
  s.at(row, 1);
  s.use(Colour::kNormal, 1);
  // The line is blanked before the row test, so lines past the end of a short table lose what they
  // showed before.
  s.blank_line();
  const FieldTable& t = p.table();
  if (n < 1 || n > t.FieldCount) return;
  const FieldRow& r = t.row(n);
  put(s, row, 1, Colour::kNormal, 1, right_aligned(n, 3));
  put(s, row, 9, Colour::kBright, 2, cell_text(r, kColumnImport));
  std::string name = r.FieldName;
  // Padded so that the name cell is printed 10 characters wide whatever the name's length.
  name.resize(kMaxNameLength, ' ');
  put(s, row, 15, Colour::kBright, 2, name);
  put(s, row, 29, Colour::kBright, 2, cell_text(r, kColumnType));
  put(s, row, 34, Colour::kBright, 2, right_aligned(r.FieldWidth, 3));
  // Only "N" rows show their decimals; other rows keep the stored number but show two blanks.
  put(s, row, 43, Colour::kBright, 2, r.FieldType == kTypeNumeric ? right_aligned(r.Decimals, 2) : "  ");
}

void draw_window(ImportProgram& p, const FieldWindow& w) {
  for (int line = 0; line < kWindowLines; ++line) draw_line(p, line, w.WindowTop + line);
}

void draw_screen(ImportProgram& p, const AdjustOptions& options, const FieldWindow& w) {
  common::Screen& s = p.screen();
  common::open_screen(s, "F i e l d s   A d j u s t");
  if (options.offer_saving) {
    show_key_line(p, {{"F9", "Save settings   "}, {"F10", "Continue"}});
  } else {
    show_key_line(p, {{"F10", "Continue"}});
  }
  put(s, kHeadingRow, 1, Colour::kBright, 1, "Num  Import   Field       Type  Width  Dec.Places");
  draw_window(p, w);
}

void edit_cell(ImportProgram& p, const FieldWindow& w, const std::string& preset) {
  edit_window_cell(p, kCells[static_cast<size_t>(w.CursorColumn)], w.CursorLine, preset);
}

// A refused name: the message in the error colours, a beep, the Enter prompt right after it.
void show_refusal(ImportProgram& p, const std::string& message) {
  common::Screen& s = p.screen();
  s.at(kMessageRow, 1);
  s.use(Colour::kNormal, 1);
  s.blank_line();
  s.print_in(Colour::kBright, 3, message);
  s.error_beep();
  common::press_enter(p.console);
}

// F10: Continue when a row is marked for import; otherwise the message, and Back when it is
// answered with Esc (nothing when the user goes back to editing).
std::optional<ScreenEnd> confirm(ImportProgram& p) {
  // One marked row is enough. With no rows in use the loop finds nothing, so an empty table gets
  // the message as well.
  const FieldTable& t = p.table();
  for (int n = 1; n <= t.FieldCount; ++n) {
    if (t.row(n).ImportFlag == 1) return ScreenEnd::kContinue;
  }
  common::Screen& s = p.screen();
  s.error_beep();
  s.at(kMessageRow, 1);
  s.use(Colour::kNormal, 1);
  s.blank_line();
  s.print_in(Colour::kBright, 3, "No fields were selected !!   ");
  s.at(kKeyRow, 1);
  s.use(Colour::kNormal, 1);
  s.blank_line();  // the key captions go, so that no tail of theirs follows the prompt
  s.at(kKeyRow, 1);
  common::press_enter(p.console);
  // Tests the key that ended the Enter prompt, not the F10 that led here.
  if (p.console.key == common::kEscKey) return ScreenEnd::kBack;
  s.at(kKeyRow, 1);
  s.use(Colour::kNormal, 1);
  s.blank_line();
  return std::nullopt;
}

}  // namespace

// 7 in width 3 becomes two blanks and "7"; a number longer than the width is returned whole, not
// cut.
std::string right_aligned(int value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void edit_window_cell(ImportProgram& p, const WindowCell& cell, int line, const std::string& preset) {
  common::Screen& s = p.screen();
  s.help_text = cell.help;
  s.show_help_line();
  p.console.fld_max = static_cast<int16_t>(cell.width);
  p.console.fld_init = preset;
  // The cursor is placed after the help line is shown, since that writes on another row and the
  // entry must start in the cell.
  s.at(kFirstLineRow + line, cell.col);
  common::field_entry(p.console);
}

std::optional<Move> navigation_move(const common::Console& c) {
  const common::SharedBlock& b = c.shared;
  const std::string& k = c.key;
  if (k == common::kEnterKey || k == b.key_tab || k == b.key_right) return Move::kNextColumn;
  if (k == b.key_backtab || k == b.key_left) return Move::kPreviousColumn;
  if (k == b.key_down) return Move::kDown;
  if (k == b.key_up) return Move::kUp;
  if (k == b.key_pgdn) return Move::kPageDown;
  if (k == b.key_pgup) return Move::kPageUp;
  if (k == b.key_ctrl_home) return Move::kWindowFirst;
  if (k == b.key_ctrl_end) return Move::kWindowLast;
  if (k == b.key_ctrl_pgup) return Move::kTableFirst;
  if (k == b.key_ctrl_pgdn) return Move::kTableLast;
  return std::nullopt;
}

ScreenEnd AdjustFields(ImportProgram& p, AdjustOptions options) {
  FieldTable& t = p.table();
  // Names are made valid before the first draw, so that the screen and the first preset show the
  // final ones.
  if (options.normalise && NormaliseNames(t)) p.screen().error_beep();
  FieldWindow w;
  draw_screen(p, options, w);
  while (t.FieldCount < 1) {  // a source without columns: nothing to edit, nothing to confirm
    // For an empty table confirm gives either kBack or nothing, so this repeats the message until
    // Esc.
    if (const std::optional<ScreenEnd> end = confirm(p)) return *end;
  }
  std::string preset = cell_text(t.row(w.row()), w.CursorColumn);
  for (;;) {
    edit_cell(p, w, preset);
    // Esc is tested before check_cell, so the text just typed is dropped; cells accepted earlier
    // keep their new values in the table.
    if (p.console.key == common::kEscKey) return ScreenEnd::kBack;
    // Changes the row before the key is acted on, so a move sees the new type: after "C" becomes
    // "D", Enter in the type column goes to the next row, as column 2 is now the last.
    const CellVerdict verdict = check_cell(t, w.row(), w.CursorColumn, p.console.fld_result);
    if (!verdict.accepted) {
      if (!verdict.message.empty()) show_refusal(p, verdict.message);
      preset = verdict.preset;
      // Skips the key handling below, so F10, F9 or an arrow cannot leave a cell with a refused
      // answer.
      continue;
    }
    // The whole line is redrawn because one answer can change another cell: a new "D" also sets
    // the width to 8.
    draw_line(p, w.CursorLine, w.row());
    const common::SharedBlock& b = p.shared;
    if (p.console.key == b.key_f9) {
      if (options.offer_saving) {
        SaveSettings(p);
        // Drawn again with the same window, so the cursor comes back to the cell it was in.
        draw_screen(p, options, w);
      } else {
        p.screen().error_beep();
      }
    } else if (p.console.key == b.key_f10) {
      if (const std::optional<ScreenEnd> end = confirm(p)) return *end;
    } else if (const std::optional<Move> move = navigation_move(p.console)) {
      const int top = w.WindowTop;
      if (move_cursor(w, *move, t)) p.screen().error_beep();
      // The 20 lines are redrawn only after a scroll; otherwise the line redrawn above is the only
      // one that changed.
      if (w.WindowTop != top) draw_window(p, w);
    }
    // Read after the move, from the row now under the cursor; this also replaces a preset left by
    // a refusal.
    preset = cell_text(t.row(w.row()), w.CursorColumn);
  }
}

}  // namespace kv::import
