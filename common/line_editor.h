// `edit_field`: the line editor behind every input field.
//
// The field's top-left cell is (row, col), rows and columns from 1. The text is shown from its first
// shown position, with the template after it (unfilled editable positions as "_"), in the attribute of
// (fg, bg), wrapping every `width` positions to the next row at the field's column; a one-line field
// runs on in memory order past column 80. The hardware cursor is a block in insert mode and a line in
// overwrite mode while a key is awaited, and hidden after each key.
//
// The key rules are those of `LineEditorState` (line_editor_state.h). When the edit ends:
//   - `result` is the text without blanks at its end (a one-character result " " stays), `max_length`
//     its length, `cursor` where the cursor stood and `key` the key code that ended the edit
//     (character code, or scan code x 256);
//   - `text` is the text as it stood, blanks included, and `fresh_left` tells whether the next typed
//     character would still have replaced it: a caller that resumes the edit passes both back.
#pragma once

#include <string>

#include "common/video.h"

namespace kv::pc {
class Machine;
}

namespace kv::common {

struct FieldEdit {
  int row = 1;
  int col = 1;
  int fg = 7;
  int bg = 0;
  int max_length = 1;   // in: positions of the field (at most 255); out: length of the result
  int width = 1;        // positions per screen row
  bool scroll = false;  // a one-line field that scrolls sideways within `width` columns
  int cursor = 0;       // in and out, 0-based; starting at 0 the first typed character replaces the text
  std::string initial;
  std::string field_template;
  bool keep_text = false;   // in: the first typed character never replaces the text
  std::string result;       // out
  std::string text;         // out: the text before the blanks at its end were removed
  int key = 0;              // out
  bool fresh_left = false;  // out
};

void edit_field(pc::Machine& pc, const Adapter& a, FieldEdit& edit);

}  // namespace kv::common
