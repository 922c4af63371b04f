// The export menu; see export_menu.h.
#include "export/export_menu.h"

#include <string>

#include "common/disk_prompts.h"
#include "common/pick_list.h"

namespace kv::exporter {
namespace {

constexpr int kFirstRow = 4;
constexpr int kRowStep = 2;
constexpr int kEntryCol = 24;
constexpr int kBarWidth = 37;

}  // namespace

char ExportMenu(common::Console& c) {
  common::Screen& s = c.screen;
  common::open_screen(s, " D a t a   E x p o r t   M e n u ");
  common::PickList p;
  for (size_t i = 0; i < kExportMenu.size(); ++i) {
    s.at(kFirstRow + kRowStep * static_cast<int>(i), kEntryCol);
    s.scr_text = std::string(kExportMenu[i].title);
    s.print_hot_at();
    p.pk_letters += kExportMenu[i].letter;
  }
  p.pk_flags = common::pick::kHotLetters | common::pick::kBarWidth | common::pick::kNoHelp;
  p.pk_count = static_cast<int16_t>(kExportMenu.size());
  p.pk_first_row = kFirstRow;
  p.pk_row_step = kRowStep;
  p.pk_first_col = kEntryCol;
  p.pk_bar_width = kBarWidth;
  common::pick_list(c, p);
  if (p.pk_number < 1 || p.pk_number > p.pk_count) return 0;
  return kExportMenu[static_cast<size_t>(p.pk_number - 1)].letter;
}

}  // namespace kv::exporter
