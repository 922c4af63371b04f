// "F i e l d s   A d j u s t": the field table editor. A window of 20 table rows (screen rows 3 to
// 22), one cell under the cursor edited at a time, every answer checked by the cell rules
// (field_cells.h) before the cursor moves.
//
// The cursor moves as field_window.h says. The editor is left only by F10 with at least one row
// marked for import (Continue), by Esc (Back) or by the quit key (the main menu), and no cell ever
// holds a refused answer.
#pragma once

#include "import/import_program.h"

namespace kv::import {

struct AdjustOptions {
  bool offer_saving = false;  // F9 "Save settings"
  bool normalise = true;      // make the names valid and unique first (not when coming back)
};

ScreenEnd AdjustFields(ImportProgram& p, AdjustOptions options);

}  // namespace kv::import
