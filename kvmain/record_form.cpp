// The record form; see record_form.h.
#include "kvmain/record_form.h"

#include <algorithm>

#include "common/basic_numbers.h"
#include "common/date_number.h"
#include "common/description_file.h"
#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/line_editor.h"
#include "common/line_editor_state.h"
#include "common/prompts.h"
#include "common/video.h"
#include "kvmain/field_rules.h"
#include "kvmain/memo_editor.h"
#include "kvmain/memo_text.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

// Shows one record as a full-screen form and runs its key loop until the user writes, leaves or
// asks for a neighbouring record. The form keeps an edited copy of the record beside the texts on
// screen: a typed text is converted under its field's rule, and only an accepted value enters the
// copy that the write callback receives. Each editing step leaves its ending key in c.key, from
// which the loop chooses what to do next. Memo fields bypass the line editor and have their own
// one.
constexpr int kFirstRow = 5;
constexpr int kRows = 18;
constexpr int kValueColumn = 22;
constexpr int kValueWidth = 58;

struct Form {
  const RecordFormData& data;
  RecordEdit edit;
  std::vector<std::string> texts;  // per field: the text being edited
  std::vector<FieldRule> rules;
  int focus = 0;  // 0-based field
  int top = 0;    // first field shown
  bool changed = false;
};

size_t at(int i) { return static_cast<size_t>(i); }

std::string width_text(const FieldRule& r) {
  std::string text = std::to_string(r.length);
  if (r.decimals > 0) text += "." + std::to_string(r.decimals);
  return text;
}

std::string rule_help(const FieldRule& r) {
  switch (r.type) {
    case 'N':
      return r.name + ": a number of " + std::to_string(r.length) + " positions" +
             (r.decimals > 0 ? " with " + std::to_string(r.decimals) + " decimals" : "");
    case 'D':
      return r.name + ": a date, month day year";
    case 'L':
      return r.name + ": Y, N, T or F";
    case 'M':
      return r.name + ": a memo; Enter edits its text";
    default:
      return r.name + ": up to " + std::to_string(r.length) + " characters";
  }
}

void draw_value(common::Console& c, const Form& f, int i) {
  const int row = kFirstRow + i - f.top;
  const common::ColourPair value = c.screen.pair(common::Colour::kBright, 2);
  const std::string text = f.rules[at(i)].type == 'M' ? memo_preview(f.edit.memos[at(i)], kValueWidth) : f.texts[at(i)];
  const int cells = std::min(edit_width(f.rules[at(i)]), kValueWidth);
  common::write_window(c.pc, c.screen.adapter(), row, kValueColumn, value.fg, value.bg, 80,
                       f.rules[at(i)].type == 'M' ? kValueWidth : cells, text.substr(0, at(kValueWidth)));
}

void draw_fields(common::Console& c, const Form& f) {
  common::Screen& s = c.screen;
  for (int row = 0; row < kRows; ++row) {
    s.at(kFirstRow + row, 1);
    // Blanking the whole row first removes what an earlier page left there, also on rows below the
    // last field, which the loop then skips.
    s.print_in(common::Colour::kNormal, 1, std::string(80, ' '));
    const int i = f.top + row;
    if (i >= static_cast<int>(f.rules.size())) continue;
    const FieldRule& r = f.rules[at(i)];
    std::string label = r.name;
    label.resize(11, ' ');
    label += std::string(1, r.type) + " " + width_text(r);
    s.at(kFirstRow + row, 1);
    s.print_in(common::Colour::kNormal, 1, label);
    draw_value(c, f, i);
  }
}

void draw_status(common::Console& c, const Form& f) {
  common::Screen& s = c.screen;
  s.at(3, 1);
  s.print_in(common::Colour::kNormal, 1, std::string(80, ' '));
  s.at(3, 1);
  s.print_in(common::Colour::kNormal, 1, "Database : ");
  s.print_in(common::Colour::kBright, 1, c.shared.database_name + "    ");
  s.print_in(common::Colour::kNormal, 1, "Record : ");
  const std::string place =
      f.data.record == 0 ? std::string("new") : std::to_string(f.data.record) + " of " + std::to_string(f.data.count);
  s.print_in(common::Colour::kBright, 1, place + "    ");
  if (f.data.stored.deleted) s.print_in(common::Colour::kBright, 3, "Deleted");
}

void draw_form(common::Console& c, const Form& f) {
  common::open_screen(c.screen, f.data.record == 0 ? " A p p e n d   R e c o r d" : " R e c o r d");
  draw_status(c, f);
  draw_fields(c, f);
  show_captions(
      c, {{"F10", "Write  "}, {"Esc", "Leave  "}, {"PgUp", "Previous  "}, {"PgDn", "Next  "}, {"Enter", "Memo"}});
}

// Keeps the focus on the shown fields; true when the page moved.
bool follow_focus(Form& f) {
  const int before = f.top;
  if (f.focus < f.top) f.top = f.focus;
  // With 18 rows, top 0 and focus 18, top becomes 18 - 18 + 1 = 1, so the focused field sits on
  // the last row. Wrapping from the last field to field 0 is handled by the line before.
  if (f.focus >= f.top + kRows) f.top = f.focus - kRows + 1;
  return f.top != before;
}

int current_year(pc::Machine& pc) { return static_cast<int>(common::val(common::dos_date_text(pc).substr(6))); }

// Edits the focused field once; false when the text was refused (the field is edited again).
bool edit_focused(common::Console& c, Form& f) {
  const FieldRule& r = f.rules[at(f.focus)];
  const int row = kFirstRow + f.focus - f.top;
  c.screen.at(24, 1);
  c.screen.print_in(common::Colour::kHelp, 1, common::fit_text(rule_help(r), 80));
  // A memo field only waits for a key here; record_form opens the memo editor when that key is
  // Enter.
  if (r.type == 'M') {
    common::get_key(c);
    return true;
  }
  const common::ColourPair colours = c.screen.pair(common::Colour::kSelect, 1);
  common::FieldEdit edit;
  edit.row = row;
  edit.col = kValueColumn;
  edit.fg = colours.fg;
  edit.bg = colours.bg;
  edit.max_length = std::min(edit_width(r), common::kMaxFieldLength);
  edit.width = std::min(edit.max_length, kValueWidth);
  // An edit width of 100, if kMaxFieldLength allows it, gives a 58-cell window that scrolls; a
  // width of 20 gives 20 cells and no scrolling.
  edit.scroll = edit.max_length > kValueWidth;
  edit.initial = f.texts[at(f.focus)];
  edit.keep_text = false;
  common::edit_field(c.pc, c.screen.adapter(), edit);
  c.key = common::key_text(edit.key);
  // Kept before the check, so that a refused text is the initial text of the next attempt.
  f.texts[at(f.focus)] = edit.text;
  // Esc and the quit key return before the conversion, so a text that cannot be stored never holds
  // the user in the field.
  if (c.key == common::kEscKey || c.key == c.shared.key_quit) return true;
  const TypedValue typed = stored_from_typed(r, edit.text, current_year(c.pc));
  draw_value(c, f, f.focus);
  if (!typed.ok()) {
    show_problem(c, typed.problem);
    // On false the caller skips its key handling, so F10 or a paging key pressed on a refused text
    // only leads back to the field.
    return false;
  }
  // The stored forms are compared, not the typed texts, so typing the same value in another
  // notation does not mark the record as changed.
  if (typed.stored != f.edit.values.values[at(f.focus)]) {
    f.edit.values.values[at(f.focus)] = typed.stored;
    f.changed = true;
  }
  f.texts[at(f.focus)] = editable_text(r, typed.stored, c.shared.date_separator);
  draw_value(c, f, f.focus);
  return true;
}

void open_memo(common::Console& c, Form& f) {
  const FieldRule& r = f.rules[at(f.focus)];
  // memo_cut may have fewer entries than there are fields; a missing entry counts as not cut.
  if (at(f.focus) < f.data.memo_cut.size() && f.data.memo_cut[at(f.focus)]) {
    show_problem(c, "The memo of " + r.name + " cannot be changed here: unreadable, or over " +
                        std::to_string(kMemoLimit) + " characters");
    return;
  }
  std::string text = f.edit.memos[at(f.focus)];
  // The editor works on a copy, which is taken over only when it ends with kContinue and the text
  // differs.
  if (memo_editor(c, r.name, text) == common::ScreenEnd::kContinue && text != f.edit.memos[at(f.focus)]) {
    f.edit.memos[at(f.focus)] = text;
    f.edit.memo_changed[at(f.focus)] = true;
    f.changed = true;
  }
  draw_form(c, f);
}

Form make_form(const common::Console& c, const RecordFormData& data) {
  // The form refers to `data`, which must outlive it, but copies the stored values and memos, so
  // editing leaves the caller's record alone.
  Form f{data, {data.stored, {}, data.memos}, {}, {}};
  const int count = c.shared.field_count;
  // Brings the lists to one entry per field, so a new record that comes with empty lists can be
  // indexed by field like an existing one.
  f.edit.values.values.resize(at(count));
  f.edit.memos.resize(at(count));
  f.edit.memo_changed.assign(at(count), false);
  for (int i = 1; i <= count; ++i) {
    f.rules.push_back(field_rule(c.shared, i));
    f.texts.push_back(editable_text(f.rules.back(), f.edit.values.values[at(i - 1)], c.shared.date_separator));
  }
  return f;
}

}  // namespace

std::string memo_preview(const std::string& text, size_t width) {
  if (text.empty()) return "(empty)";
  const size_t end = text.find_first_of("\r\n");
  std::string line = text.substr(0, end);
  const bool more = end != std::string::npos || line.size() > width;
  // With width 58, a line of 60 characters becomes its first 55 and "..."; a 10-character line
  // with more text below it keeps all 10 before the dots.
  if (more && width > 3) line = line.substr(0, std::min(line.size(), width - 3)) + "...";
  return line;
}

FormEnd record_form(common::Console& c, const RecordFormData& data, const RecordWrite& write) {
  Form f = make_form(c, data);
  const int count = static_cast<int>(f.rules.size());
  draw_form(c, f);
  for (;;) {
    if (!edit_focused(c, f)) continue;
    const common::SharedBlock& b = c.shared;
    const bool memo = f.rules[at(f.focus)].type == 'M';
    if (c.key == common::kEscKey) return FormEnd::kLeft;
    if (c.key == b.key_quit) c.quit();
    if (c.key == b.key_f10) {
      // Only an existing record may skip the write; a new one is written even when nothing was
      // typed.
      if (!f.changed && f.data.record != 0) return FormEnd::kLeft;  // nothing to write
      Outcome written = write(f.edit);
      if (written.ok()) return FormEnd::kWritten;
      // After a failed write the form stays open with its changes, so F10 can be tried again.
      show_problem(c, written.message);
      continue;
    }
    if (c.key == b.key_pgup || c.key == b.key_pgdn) {
      if (!f.changed) return c.key == b.key_pgup ? FormEnd::kPrevious : FormEnd::kNext;
      show_problem(c, "The record was changed: F10 writes it, Esc leaves it unwritten");
      continue;
    }
    // Must come before the movement keys, because Enter on other fields moves to the next one.
    if (memo && c.key == common::kEnterKey) {
      open_memo(c, f);
      continue;
    }
    // Adding count keeps the remainder from going negative: with 6 fields, focus 0 goes to (0 + 6
    // - 1) % 6 = 5.
    if (c.key == b.key_up || c.key == b.key_backtab) f.focus = (f.focus + count - 1) % count;
    if (c.key == b.key_down || c.key == b.key_tab || c.key == common::kEnterKey) f.focus = (f.focus + 1) % count;
    if (follow_focus(f)) draw_fields(c, f);
  }
}

}  // namespace kv::kvmain
