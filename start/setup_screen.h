// The drive/path set-up screen: the data drive and path, whether the last database is used, whether
// the program drive is a hard disk, and (on a colour adapter) the retrace wait, shown and edited
// before the main menu is loaded.
//
//   #  row  label (column 1)                           value column  value
//   1  6    "Enter data drive : "                      20            drive letter (1 position)
//   2  8    "Enter data path  : "                      20            data path (60 positions)
//   3  10   "Use default database     [Y/N] : "        34            use_last_database
//   4  12   "Is program drive a hard disk  [Y/N] : "   39            hard_disk
//   5  14   "IBM Color Graphics Adapter  [Y/N] : "     37            "Y" when adapter is 1
// Field 5 exists only on a colour adapter (`adapter` not 0).
//
// Focus: cursor up goes to the previous field, cursor down and Enter to the next one, wrapping at
// both ends; any other key edits the same field again. The field being edited shows its help line on
// row 24 and its label in the reverse colours of set 1.
//
// Guarantees:
//   1. Esc ends the screen at once with kLeave, whatever the field holds; F10 ends it with kContinue
//      after the field's answer was taken.
//   2. A drive letter below "A" and a Y/N answer other than Y or N are refused with the error beep
//      and the field is edited again; an empty Y/N answer keeps the value.
//   3. A new drive letter brings that drive's current directory as the path. A drive DOS does not
//      know shows "Subdirectory error  ", waits for Enter, puts back `saved_data_drive` and
//      `saved_data_path` and shows the screen again from field 1.
#pragma once

#include "common/console.h"
#include "common/screen_end.h"
#include "start/start_variables.h"

namespace kv::start {

using common::ScreenEnd;

// Starts with the focus on `v.setup_field`.
ScreenEnd setup_screen(common::Console& c, StartVariables& v);

}  // namespace kv::start
