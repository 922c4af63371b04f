// Choosing an existing file of one kind (databases, index files) from the listing of one drive and
// directory, with F4 to move to another drive or directory when the caller allows it.
//
//   row 3        "Drive/Path : " + drive + path (and how many files the list keeps of how many)
//   rows 5-21    the names, 5 columns of 17 (85 to a page) at columns 2, 18, 34, 50, 66; the bar
//                covers a column's 10 cells from one column to the left of the name
//   row 24, 25   help line; captions F4, PgUp, PgDn, Esc as they apply
// Cursor keys move the bar, Enter or F10 choose, PgUp and PgDn change the page, Esc cancels.
//
// Guarantees:
//   1. A chosen name was listed in the directory that was current for its drive at that moment;
//      `drive` and `path` then name that directory (path in normal form).
//   2. A directory that cannot be entered is reported on row 24 and lists no names; the user can
//      still change drive and path or leave. Nothing is returned that the picker could not list.
#pragma once

#include <string>

#include "common/console.h"
#include "common/screen_end.h"

namespace kv::kvmain {

struct FilePicker {
  std::string title;          // e.g. "S e l e c t   D a t a b a s e"
  std::string mask;           // e.g. "*.DBF"
  std::string kind;           // e.g. "Database": "No Database files!"
  bool drive_change = false;  // F4 runs the drive selection
  std::string drive;          // "X:", in and out
  std::string path;           // normal form or empty (current directory), in and out
};

using common::ScreenEnd;

ScreenEnd pick_file(common::Console& c, FilePicker& picker, std::string& chosen);

}  // namespace kv::kvmain
