// The examining and transfer screens; see progress_screens.h.
#include "import/progress_screens.h"

#include "common/basic_numbers.h"
#include "common/disk_prompts.h"

namespace kv::import {
namespace {

constexpr int kCounterRow = 6;
constexpr int kCounterCol = 22;
constexpr size_t kCounterWidth = 5;

void show_pass_screen(common::Screen& s, const char* title) {
  common::open_screen(s, title);
  s.at(kCounterRow, 1);
  s.print_in(common::Colour::kNormal, 1, "Processing item :    ");
}

}  // namespace

void ShowExamining(common::Screen& s) { show_pass_screen(s, "E x a m i n i n g    F i l e"); }

void ShowTransferring(common::Screen& s) { show_pass_screen(s, "T r a n s f e r   i n   P r o g r e s s "); }

std::string progress_text(uint32_t n) {
  std::string text = common::number_text(static_cast<double>(n));
  if (text.size() < kCounterWidth) text.insert(0, kCounterWidth - text.size(), ' ');
  return text.substr(text.size() - kCounterWidth);
}

void ShowProgress(common::Screen& s, uint32_t n) {
  s.at(kCounterRow, kCounterCol);
  s.print_in(common::Colour::kNormal, 1, progress_text(n));
}

}  // namespace kv::import
