// Screen pieces the main menu's screens share: a problem reported on row 24, key captions on row 25,
// a text field edited in place, and the line that names a database with its place.
//
// Rows and columns count from 1. Row 24 is the message row and row 25 the caption row of every
// screen; the pieces leave every other row alone.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/letter_menu.h"

namespace kv::kvmain {

// The error beep, `message` on row 24 in the message colours (cut to the row), "Press Enter to
// Continue" on row 25; afterwards both rows show again what they showed before.
void show_problem(common::Console& c, std::string_view message);

// Blanks rows 24 and 25.
void clear_message_rows(common::Console& c);

// Asks `question` with "[Y/N] : " on row 24, No when only Enter is pressed; true for Y. Rows 24 and
// 25 are blank afterwards.
bool agrees(common::Console& c, const std::string& question);

// Key captions on row 25 from column 1, one after the other: key in the bar colours, text bright.
void show_captions(common::Console& c, const std::vector<std::pair<std::string, std::string>>& captions);

// Edits `text` in a field of `width` positions at (row, col) with the program's field entry; the
// key that ended the edit is the console's `key`. The result has no blanks at either end.
void edit_text(common::Console& c, int row, int col, int width, std::string& text);

// A menu of the main menu's screens, whose entries start with their letter ("S.. Select
// Database"): bars `width` wide from (first_row, first_col), two rows apart, the (empty) prompt on
// row 2 above them. The caller adds the entries.
common::LetterMenu menu_of_letters(int first_row, int first_col, int width);

// "CUSTOMER (C:\KORVAN\SAMPLE\)", or "None selected".
std::string database_place(const common::SharedBlock& shared);

}  // namespace kv::kvmain
