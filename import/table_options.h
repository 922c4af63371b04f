// The option screen of the table import, "T a b l e   F i l e": field names, the number of fields,
// the defaults of the field table (type, width, spacing, decimals), line ends, and the record
// length, whose row is there only for fixed-length records.
//
//   row  option                                     value                      range
//    6   "File has fieldnames        [Y/N] : "      Y/N at column 37
//    8   "How many fields in a record      : "      left-aligned at 37          1..128
//   10   "Default field type               : "      letter at 37                C, N, D, L
//   12   "Default field width     [1..254] : "      right-aligned in 3 at 36    1..254
//   14   "Default spacing          [0..99] : "      right-aligned in 2 at 36    0..99
//   16   "Default decimal places   [0..14] : "      right-aligned in 2 at 36    0..14
//   18   "File has Returns/Linefeeds [Y/N] : "      Y/N at 37
//   20   "Length of record                 : "      left-aligned at 36          1..999 (fixed-length)
//
// An empty answer keeps the value; anything outside the range beeps and is asked again. When the
// line-ends answer changes the screen is drawn again (with or without row 20) and the focus goes
// to the next row; the focus wraps over the rows shown. F9 loads a settings file (the import then
// goes on at once), F10 continues, Esc goes back.
#pragma once

#include <cstdint>

#include "import/import_program.h"

namespace kv::import {

ScreenEnd ShowTableOptions(ImportProgram& p, int16_t& field_count);

}  // namespace kv::import
