// The questions of the programs: one key, the Enter pause, Y/N, input fields, and the text routines
// on the work variable.
//
// All routines work on a program's `Console` (console.h): they read their position and colours from
// its screen variables at (scr_row, scr_col), rows and columns from 1, and leave those variables as
// they found them. Keys are compared with the key fields of the shared block. The quit key calls the
// program's `quit_action`; the routine then goes on waiting as the routine describes.
//
// Wrong answers never leave a routine: they give the error beep and ask again.
#pragma once

#include <string>

#include "common/console.h"

namespace kv::common {

// A key code of `read_key` in the form `get_key` keeps it.
std::string key_text(int key_code);

// Waits for a key and sets `key`.
void get_key(Console& c);
// "Press Enter to Continue" in the bright pair of set 1, cursor hidden; returns on Enter, Esc or F10
// (which counts as Enter: `key` is then Enter). Other keys are ignored.
void press_enter(Console& c);
// "[Y/N] : " and the default `fld_init`, a cursor on the default; `answer` becomes "Y" or "N" (Enter
// and F10 take the default), or Esc, which returns at once. The answer is written over the default.
void ask_yes_no(Console& c);
// Edits `fld_result` in a field of `fld_max` positions starting with `fld_init`; `key` is the key
// that ended the edit. Cursor left and right at the ends of the text resume the edit.
void field_entry(Console& c);
// `field_entry` until Enter, Esc or F10; `empty_first` first empties `fld_init`.
void entry_until_done(Console& c, bool empty_first = false);
// `answer` becomes its first character upper-cased; empty or extended-key answers stay.
void answer_upper(Console& c);
// a..z as A..Z; any other character as it is.
char upper_char(char c);

// The text routines, on `work`.
void trim_right(Console& c);
void trim_left(Console& c);
void to_upper(Console& c);
void to_lower(Console& c);
void capitalise(Console& c);

}  // namespace kv::common
