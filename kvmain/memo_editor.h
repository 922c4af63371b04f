// The memo editor: one memo text in a box, with line breaks, insert or overwrite and the size limit
// of a memo shown and kept (memo_text.h).
//
//   row 1        " M e m o"
//   row 3        "Memo : " field name, "Characters : " n " of 4093", "Insert" or "Overwrite"
//   row 4        the top of the box; rows 5-21 17 lines of text from column 3; row 22 its bottom
//   row 24       a refusal when the limit is reached; row 25 the captions
// Keys: the cursor keys, Home, End, PgUp and PgDn move; Enter breaks the line, Backspace and Del
// delete (joining lines at their ends), Ins switches between insert and overwrite. F10 keeps the
// text (the record form writes it with the record), Esc leaves it as it was.
#pragma once

#include <string>

#include "common/console.h"
#include "common/screen_end.h"

namespace kv::kvmain {

common::ScreenEnd memo_editor(common::Console& c, const std::string& field_name, std::string& text);

}  // namespace kv::kvmain
