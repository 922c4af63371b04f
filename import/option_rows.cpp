// Labelled input rows; see option_rows.h.
#include "import/option_rows.h"

#include "common/disk_prompts.h"
#include "common/prompts.h"

namespace kv::import {
namespace {

using common::Colour;

// Draws and edits one labelled row at a time and turns the key that ended an entry into a move.
// The caller owns the loop: it draws the rows, edits the focused one, checks the answer left in
// the console, shows the value again, then asks classify_row_key and moved_focus where to go.
// Cursor position, count and colour are shared screen state, so each routine sets them just before
// use.
constexpr int kKeyRow = 25;

void paint_label(ImportProgram& p, const LabelledRow& r, Colour colour) {
  common::Screen& s = p.screen();
  s.at(r.row, 1);
  // The last character, the blank after the colon in the option labels, stays out of the painted
  // bar. A 35-character label is painted over 34 positions; a label of one character is painted
  // whole.
  s.scr_count = static_cast<int16_t>(r.label.size() > 1 ? r.label.size() - 1 : r.label.size());
  s.paint_in(colour);
}

}  // namespace

void show_row_value(ImportProgram& p, const LabelledRow& r, const std::string& value) {
  common::Screen& s = p.screen();
  s.at(r.row, r.value_col);
  s.use(Colour::kNormal, 1);
  // The whole entry is blanked first, so that a shorter value leaves no remains of what was typed.
  s.scr_count = static_cast<int16_t>(r.length);
  s.blank_at();
  s.print_in(Colour::kBright, 2, value);
}

void draw_labelled_row(ImportProgram& p, const LabelledRow& r, const std::string& value) {
  common::Screen& s = p.screen();
  s.at(r.row, 1);
  s.print_in(Colour::kNormal, 1, r.label);
  show_row_value(p, r, value);
}

void edit_labelled_row(ImportProgram& p, const LabelledRow& r, const std::string& preset) {
  common::Screen& s = p.screen();
  s.help_text = r.help;
  s.show_help_line();
  paint_label(p, r, Colour::kSelect);
  p.console.fld_max = static_cast<int16_t>(r.length);
  p.console.fld_init = preset;
  // The cursor is set after the label is painted, because painting moves it to column 1 and the
  // entry starts where the cursor stands.
  s.at(r.row, r.value_col);
  common::field_entry(p.console);
  paint_label(p, r, Colour::kNormal);
}

RowKey classify_row_key(const common::Console& c) {
  const common::SharedBlock& b = c.shared;
  const std::string& k = c.key;
  if (k == b.key_up || k == b.key_backtab) return RowKey::kPrevious;
  if (k == b.key_down || k == b.key_tab || k == common::kEnterKey) return RowKey::kNext;
  if (k == b.key_f9) return RowKey::kF9;
  if (k == b.key_f10) return RowKey::kF10;
  if (k == common::kEscKey) return RowKey::kEsc;
  return RowKey::kOther;
}

int moved_focus(int focus, RowKey key, int count) {
  // Adding count keeps the left side from going negative, as C++ would give -1 for -1 % 3. With 3
  // rows, going back from 0 gives 2 and going on from 2 gives 0. The count must be at least 1.
  if (key == RowKey::kPrevious) return (focus + count - 1) % count;
  if (key == RowKey::kNext) return (focus + 1) % count;
  return focus;
}

void show_key_line(ImportProgram& p, std::initializer_list<std::pair<const char*, const char*>> captions) {
  common::Screen& s = p.screen();
  s.at(kKeyRow, 1);
  for (const auto& [key, text] : captions) common::show_caption(s, key, text);
}

}  // namespace kv::import
