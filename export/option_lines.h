// The options screens of the export formats: a centred title, one labelled line per option from
// row 6 on, "F10" "Continue" on row 25. The focused line has its label in the cursor colours, its
// help text on row 24 and its value edited at the value column. Up or Shift+Tab and Down, Enter or
// Tab move between the lines (wrapping), F10 continues, Esc goes back, keeping what was entered.
// An answer the format refuses beeps and the same line is asked again.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/screen_end.h"

namespace kv::exporter {

struct OptionLine {
  std::string_view label;  // at column 1; its last two characters are not painted
  std::string_view help;
  int length;  // positions of the entry
};

struct OptionLines {
  std::string_view title;
  std::span<const OptionLine> lines;
  int value_col;
  std::function<std::string(int line)> shown;                      // the value as shown and preset
  std::function<bool(int line, const std::string& entry)> accept;  // false: refused
};

common::ScreenEnd RunOptionLines(common::Console& c, const OptionLines& screen);

}  // namespace kv::exporter
