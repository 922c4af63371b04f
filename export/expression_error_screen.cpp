// The screen side of `ShowEvalError`: the cursor position is read from the BIOS (INT 10h, 03h), the
// error beep sounds, row 24 is cleared and the message written at column 1 in the bright pair of the
// message colours (set 3), and the cursor goes back where it was.
#include "export/expression_error_screen.h"

#include "common/keyboard.h"

namespace kv::expr {

EvalErrorScreen EvalErrorsOn(common::Screen& screen) {
  return EvalErrorScreen{[&screen](std::string_view message) {
    const common::CursorPosition cursor = common::cursor_position(screen.machine());
    screen.error_beep();
    screen.use(common::Colour::kNormal, 1);
    screen.at(24, 1);
    screen.blank_line();
    screen.use(common::Colour::kBright, 3);
    screen.at(24, 1);
    screen.scr_text = std::string(message);
    screen.print_at();
    common::set_cursor_position(screen.machine(), cursor.row, cursor.col);
  }};
}

}  // namespace kv::expr
