// The examining and transfer screens; see progress_screens.h.
#include "import/progress_screens.h"

#include <algorithm>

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
  // The run time's number text of a whole count is a blank and its digits.
  const std::string digits = std::to_string(n);
  std::string text(std::max(kCounterWidth, digits.size() + 1) - digits.size(), ' ');
  text += digits;
  return text.substr(text.size() - kCounterWidth);
}

void ShowProgress(common::Screen& s, uint32_t n) {
  s.at(kCounterRow, kCounterCol);
  s.print_in(common::Colour::kNormal, 1, progress_text(n));
}

}  // namespace kv::import
