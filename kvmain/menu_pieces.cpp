// Shared screen pieces of the main menu; see menu_pieces.h.
#include "kvmain/menu_pieces.h"

#include "common/disk_prompts.h"
#include "common/prompts.h"
#include "common/row_message.h"
#include "common/text_utils.h"

namespace kv::kvmain {
namespace {

// Draws and reads through the console that every piece is handed, so all of them share its one
// cursor position and its field values. A piece first sets the inputs (position, scr_count,
// fld_init, fld_max), then calls the routine that works from them, and last picks up a result from
// answer or fld_result. Because those fields are shared, each call sets its own inputs afresh.
constexpr int kMessageRow = 24;
constexpr int kCaptionRow = 25;
// Two rows of 80 columns, so one call starting at row 24, column 1 also covers row 25.
constexpr int kBothRows = 160;
constexpr size_t kRowWidth = 80;

}  // namespace

void clear_message_rows(common::Console& c) {
  common::Screen& s = c.screen;
  s.at(kMessageRow, 1);
  s.use(common::Colour::kNormal, 1);
  s.scr_count = kBothRows;
  s.blank_at();
}

void show_problem(common::Console& c, std::string_view message) {
  common::Screen& s = c.screen;
  s.at(kMessageRow, 1);
  s.scr_count = kBothRows;
  s.save_screen();
  // A local copy, because scr_text belongs to the shared screen; it goes back just before the
  // restore.
  const std::string rows = s.scr_text;
  s.error_beep();
  common::refuse_on_row_24(c, message.substr(0, kRowWidth));
  s.at(kMessageRow, 1);
  s.scr_text = rows;
  s.restore_screen();
}

bool agrees(common::Console& c, const std::string& question) {
  clear_message_rows(c);
  c.screen.at(kMessageRow, 1);
  c.screen.print_in(common::Colour::kBright, 3, question);
  // The preset answer, which is why Enter alone gives No.
  c.fld_init = "N";
  common::ask_yes_no(c);
  clear_message_rows(c);
  return c.answer == "Y";
}

void show_captions(common::Console& c, const std::vector<std::pair<std::string, std::string>>& captions) {
  common::Screen& s = c.screen;
  s.at(kCaptionRow, 1);
  for (const auto& [key, text] : captions) common::show_caption(s, key, text);
}

void edit_text(common::Console& c, int row, int col, int width, std::string& text) {
  c.screen.at(row, col);
  c.fld_max = static_cast<int16_t>(width);
  c.fld_init = text;
  common::field_entry(c);
  text = common::trim(c.fld_result);
}

common::LetterMenu menu_of_letters(int first_row, int first_col, int width) {
  common::LetterMenu menu;
  menu.first_row = first_row;
  menu.row_step = 2;
  menu.column = first_col;
  menu.bar_width = width;
  menu.prompt_at = std::pair{2, first_col};
  return menu;
}

std::string database_place(const common::SharedBlock& shared) {
  if (shared.database_name.empty()) return "None selected";
  return shared.database_name + " (" + shared.data_drive + shared.data_path + ")";
}

}  // namespace kv::kvmain
