// The diskette prompts; see disk_prompts.h.
#include "common/disk_prompts.h"

#include <string>
#include <utility>

#include "common/prompts.h"

namespace kv::common {
namespace {

// `text` at (row, col) in the message colours, then the Enter prompt at (prompt_row, col).
void message_and_wait(Console& c, int row, int col, std::string text, int prompt_row) {
  Screen& s = c.screen;
  // The message and the prompt share a column but not a row, so the position is set again before
  // waiting.
  s.at(row, col);
  s.print_in(Colour::kBright, 3, text);
  s.at(prompt_row, col);
  press_enter(c);
}

}  // namespace

bool asks_for_diskette(const SharedBlock& shared, std::string_view drive) {
  // The empty texts are ruled out here because the next line reads the first character of both. A
  // nonzero hard_disk suppresses the prompt for every drive.
  if (shared.hard_disk != 0 || drive.empty() || shared.program_drive.empty()) return false;
  // Only the letters count, so "a" and "A:" are the same drive.
  return upper_char(drive[0]) == upper_char(shared.program_drive[0]);
}

void open_screen(Screen& s, std::string title) {
  s.clear_screen();
  s.scr_title = std::move(title);
  s.show_title();
  s.draw_rule();
}

void show_caption(Screen& s, std::string_view key, std::string_view text) {
  // The text follows the key directly, because the first print moves the column on. Captions can
  // therefore be chained on one row, with trailing blanks as the gap.
  s.print_in(Colour::kBar, 1, key);
  s.print_in(Colour::kBright, 1, text);
}

void program_disk_notice(Console& c) {
  open_screen(c.screen, "N o t i c e");
  c.screen.error_beep();
  message_and_wait(c, 6, 1, "Please put PROGRAM DISK #1 in drive " + c.shared.program_drive, 8);
}

void program_disk_prompt(Console& c, std::string_view drive) {
  if (!asks_for_diskette(c.shared, drive)) return;
  message_and_wait(c, 10, 10, "Please put PROGRAM disk in drive " + c.shared.program_drive, 12);
}

void new_disk_prompt(Console& c, std::string_view drive) {
  if (!asks_for_diskette(c.shared, drive)) return;
  Screen& s = c.screen;
  s.at(24, 1);
  s.use(Colour::kBright, 3);
  s.blank_line();
  // An empty drive was turned away by asks_for_diskette, so there is a letter to show.
  s.scr_text = "Insert new disk in drive : " + std::string(drive.substr(0, 1));
  s.print_at();
  s.at(25, 1);
  press_enter(c);
}

}  // namespace kv::common
