// Prompts and input fields on a program's console; see prompts.h.
#include "common/prompts.h"

#include "common/keyboard.h"
#include "common/line_editor.h"
#include "common/text_utils.h"

namespace kv::common {
namespace {

// Runs the waiting loops behind a program's questions. Keys come from `get_key` or from
// `edit_field`, and `key_text` turns both into the string form of the shared block's key fields,
// so plain string comparison decides what happens next. Results go back through the console in
// `key`, `answer` and `fld_result`; `fld_init` carries the default in.
constexpr std::string_view kPressEnter = "Press Enter to Continue";
constexpr std::string_view kYesNo = "[Y/N] : ";

bool is_enter_or_f10(const Console& c) { return c.key == kEnterKey || c.key == c.shared.key_f10; }

}  // namespace

std::string key_text(int key_code) {
  if (key_code < 256) return std::string(1, static_cast<char>(key_code));
  // The braces make a two-character string, zero byte first: code 17408 (68 * 256) becomes 0, 68,
  // which is what `key_f10` holds.
  return std::string{'\0', static_cast<char>(key_code / 256)};
}

void get_key(Console& c) { c.key = key_text(read_key(c.pc)); }

void press_enter(Console& c) {
  Screen& s = c.screen;
  hide_cursor(c.pc);
  const ColourPair bright = s.pair(Colour::kBright, 1);
  write_text(c.pc, s.adapter(), s.scr_row, s.scr_col, bright.fg, bright.bg, kPressEnter);
  for (;;) {
    get_key(c);
    if (c.key == c.shared.key_f10) c.key = kEnterKey;
    if (c.key == kEnterKey || c.key == kEscKey) return;
    if (c.key == c.shared.key_quit) c.quit();
  }
}

void ask_yes_no(Console& c) {
  Screen& s = c.screen;
  const Adapter a = s.adapter();
  // The prompt has 8 characters, so with `scr_col` 10 the default, the cursor and the final answer
  // all stand in column 18.
  const int answer_col = s.scr_col + static_cast<int>(kYesNo.size());
  write_text(c.pc, a, s.scr_row, s.scr_col, s.scr_fg, s.scr_bg, std::string(kYesNo) + c.fld_init);
  show_cursor(c.pc, a, s.scr_row, answer_col);
  for (;;) {
    get_key(c);
    if (c.key == c.shared.key_quit) {
      c.quit();
      continue;
    }
    if (c.key == kEscKey) {
      c.answer = c.key;
      hide_cursor(c.pc);
      return;
    }
    // With an empty `fld_init`, Enter stays the answer itself and is refused with a beep like any
    // other wrong key.
    c.answer = is_enter_or_f10(c) && !c.fld_init.empty() ? c.fld_init : c.key;
    answer_upper(c);
    if (c.answer == "Y" || c.answer == "N") break;
    s.error_beep();
  }
  hide_cursor(c.pc);
  write_text(c.pc, a, s.scr_row, answer_col, s.scr_fg, s.scr_bg, c.answer);
}

void field_entry(Console& c) {
  Screen& s = c.screen;
  const ColourPair saved{s.scr_fg, s.scr_bg};
  const ColourPair normal = s.pair(Colour::kNormal, 1);
  FieldEdit start;
  start.row = s.scr_row;
  start.col = s.scr_col;
  start.fg = normal.fg;
  start.bg = normal.bg;
  start.max_length = c.fld_max;
  start.width = c.fld_max;
  start.initial = c.fld_init;
  // `edit_field` works on a copy, so that after the quit key the edit can restart from the
  // untouched `start`.
  FieldEdit edit = start;
  for (;;) {
    edit_field(c.pc, s.adapter(), edit);
    c.key = key_text(edit.key);
    if (c.key == c.shared.key_quit) {
      c.quit();
      edit = start;
      continue;
    }
    if (c.key != c.shared.key_left && c.key != c.shared.key_right) break;
    // The cursor reached an end of the text: go on editing with the text and the cursor as they are.
    edit.initial = edit.text;
    edit.keep_text = !edit.fresh_left;
    edit.max_length = c.fld_max;
  }
  c.fld_result = edit.result;
  s.use(saved);
}

void entry_until_done(Console& c, bool empty_first) {
  if (empty_first) c.fld_init.clear();
  for (;;) {
    field_entry(c);
    if (is_enter_or_f10(c) || c.key == kEscKey) return;
    c.screen.error_beep();
    // The next round starts from what was typed so far, so the caller's `fld_init` is overwritten
    // whenever a key is refused.
    c.fld_init = c.fld_result;
  }
}

void answer_upper(Console& c) {
  if (c.answer.empty() || c.answer[0] == '\0') return;
  c.answer = std::string(1, upper_char(c.answer[0]));
}

char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void trim_right(Console& c) { c.work.resize(static_cast<size_t>(trim_right_length(c.work))); }

// `trim_left_length` gives the length that remains: 5 characters with 3 remaining erase the first
// 2.
void trim_left(Console& c) { c.work.erase(0, c.work.size() - static_cast<size_t>(trim_left_length(c.work))); }

void to_upper(Console& c) { upper_case(c.work); }
void to_lower(Console& c) { lower_case(c.work); }
void capitalise(Console& c) { capitalise_words(c.work); }

}  // namespace kv::common
