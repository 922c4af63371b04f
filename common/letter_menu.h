// `letter_menu`: the menus of the interactive programs (the import and export menus, the main menu,
// the index screens). Entries stand one below the other, each drawn with its first capital bright,
// and are chosen with the highlight bar, by number or at once by their letter (`pick_list` with hot
// letters).
//
// Rows and columns count from 1. Entry k (0-based) stands at row first_row + k * row_step, column
// `column`; its bar is `bar_width` wide. With help lines the highlighted entry's line is shown on
// row 24; without, the list shows none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/console.h"

namespace kv::common {

struct LetterMenuEntry {
  char letter = 0;   // the key that chooses the entry at once
  std::string text;  // as drawn ("Lotus 1-2-3 / Symphony Worksheet", "S.. Select Database")
  std::string help;  // its help line; empty in a menu without help lines
};

struct LetterMenu {
  std::vector<LetterMenuEntry> entries;
  int first_row = 4;
  int row_step = 2;
  int column = 24;
  int bar_width = 3;
  bool keep_current = false;                     // the bar starts on `current`, which follows it
  std::optional<std::pair<int, int>> prompt_at;  // (row, column) of the empty prompt; the list's own otherwise
};

// Draws the entries and lets the user choose one. Returns the chosen entry's number (1-based), or 0
// after Esc; `current` is where the bar was left (0-based).
int letter_menu(Console& c, const LetterMenu& menu, int16_t& current);

// The same for a menu that keeps no position.
int letter_menu(Console& c, const LetterMenu& menu);

// Draws the entries only, for a screen that shows more before the choice is asked for (drawing
// them again in `letter_menu` changes nothing).
void draw_letter_menu(Console& c, const LetterMenu& menu);

}  // namespace kv::common
