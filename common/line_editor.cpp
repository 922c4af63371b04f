// The line editor's screen and key loop; the key rules live in line_editor_state.cpp.
#include "common/line_editor.h"

#include <algorithm>

#include "common/keyboard.h"
#include "common/line_editor_state.h"

namespace kv::common {
namespace {

// Runs one field edit as a loop over a LineEditorState: put the state in order, draw it, wait for
// a key, apply it. The state must be normalised before it is drawn, since a key can leave the
// cursor on a fixed position. After the ending key the outcome goes back into the same FieldEdit,
// replacing the input values of cursor and max_length.
constexpr int kColumns = 80;

struct CellPosition {
  int row = 1;
  int col = 1;
};

// Scrolling counts from the first shown position. Wrapping goes down every `width` positions:
// cursor 25, width 10, field at row 5, column 3 gives row 7, column 8. A one-line field runs on
// past column 80: row 5, column 75, cursor 10 gives row 6, column 5.
CellPosition cursor_cell(const FieldEdit& edit, const LineEditorState& state) {
  const int cursor = state.cursor();
  if (state.scroll()) {
    return {edit.row, edit.col + std::min(cursor - state.first(), state.width() - 1)};
  }
  if (state.width() < state.max_length()) {
    return {edit.row + cursor / state.width(), edit.col + cursor % state.width()};
  }
  const int cell = (edit.row - 1) * kColumns + (edit.col - 1) + cursor;
  return {cell / kColumns + 1, cell % kColumns + 1};
}

void show(pc::Machine& pc, const Adapter& a, const FieldEdit& edit, const LineEditorState& state) {
  const std::string shown = state.shown();
  write_window(pc, a, edit.row, edit.col, edit.fg, edit.bg, state.width(), static_cast<int>(shown.size()), shown);
  const CellPosition at = cursor_cell(edit, state);
  set_cursor_position(pc, at.row, at.col);
  set_cursor_shape(pc, state.insert() ? block_cursor(a) : line_cursor(a));
}

}  // namespace

void edit_field(pc::Machine& pc, const Adapter& a, FieldEdit& edit) {
  LineEditorState state(edit.max_length, edit.width, edit.scroll, edit.cursor, edit.initial, edit.field_template,
                        edit.keep_text);
  for (;;) {
    state.normalise();
    show(pc, a, edit, state);
    const int key = read_key(pc);
    hide_cursor(pc);
    const EditStep step = state.apply(key);
    if (step.full) full_tone(pc);
    if (step.ended) {
      edit.key = key;
      break;
    }
  }
  edit.result = state.result();
  edit.text = state.text();
  edit.max_length = static_cast<int>(edit.result.size());
  edit.cursor = state.cursor();
  edit.fresh_left = state.fresh();
}

}  // namespace kv::common
