// "F i e l d s   A d j u s t": the field table editor. A window of 20 table rows (screen rows 3 to
// 22), one cell under the cursor edited at a time, every answer checked by the cell rules
// (field_cells.h) before the cursor moves.
//
// The cursor moves as field_window.h says. The editor is left only by F10 with at least one row
// marked for import (Continue), by Esc (Back) or by the quit key (the main menu), and no cell ever
// holds a refused answer.
#pragma once

#include <optional>
#include <string>

#include "import/field_window.h"
#include "import/import_program.h"

namespace kv::import {

// The cursor move a key stands for in the editor's window, if any.
std::optional<Move> navigation_move(const common::Console& c);

// A cell of the editor's window lines (screen rows 3 to 22): its column, width and help text.
struct WindowCell {
  int col;
  int width;
  const char* help;
};
// Edits the cell on window line `line` with the line editor, its help text on row 24.
void edit_window_cell(ImportProgram& p, const WindowCell& cell, int line, const std::string& preset);

// `value` right-aligned in `width` columns.
std::string right_aligned(int value, size_t width);

struct AdjustOptions {
  bool offer_saving = false;  // F9 "Save settings"
  bool normalise = true;      // make the names valid and unique first (not when coming back)
};

ScreenEnd AdjustFields(ImportProgram& p, AdjustOptions options);

}  // namespace kv::import
