// The export menu; see export_menu.h.
#include "export/export_menu.h"

#include "common/disk_prompts.h"
#include "common/letter_menu.h"
#include "export/export_formats.h"

namespace kv::exporter {
namespace {

// Builds a letter menu from the format table and turns the chosen position back into that entry's
// letter.
constexpr int kFirstRow = 4;
// Nine formats fill rows 4, 6 and so on to 20.
constexpr int kRowStep = 2;
constexpr int kEntryCol = 24;
constexpr int kBarWidth = 37;

}  // namespace

char ExportMenu(common::Console& c) {
  common::open_screen(c.screen, " D a t a   E x p o r t   M e n u ");
  common::LetterMenu menu;
  menu.first_row = kFirstRow;
  menu.row_step = kRowStep;
  menu.column = kEntryCol;
  menu.bar_width = kBarWidth;
  for (const ExportFormatEntry& e : export_formats()) menu.entries.push_back({e.letter, std::string(e.title), ""});
  const int chosen = common::letter_menu(c, menu);
  // Positions count from 1 and 0 means nothing was chosen, so choice 3 reads index 2, the letter
  // 'S'.
  return chosen == 0 ? 0 : export_formats()[static_cast<size_t>(chosen - 1)].letter;
}

}  // namespace kv::exporter
