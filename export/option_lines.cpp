// The options screens of the export formats; see option_lines.h.
#include "export/option_lines.h"

#include "common/disk_prompts.h"
#include "common/prompts.h"

namespace kv::exporter {
namespace {

using common::Colour;

constexpr int kFirstRow = 6;
constexpr int kHelpRow = 24;
constexpr int kKeyRow = 25;

void show_value(common::Console& c, const OptionLines& o, int line) {
  common::Screen& s = c.screen;
  s.at(kFirstRow + line, o.value_col);
  s.use(Colour::kNormal, 1);
  s.scr_count = static_cast<int16_t>(o.lines[static_cast<size_t>(line)].length);
  // Blanks the full entry width first, so a shorter new value leaves no characters of the old one
  // behind.
  s.blank_at();
  s.print_in(Colour::kNormal, 2, o.shown(line));
}

void draw(common::Console& c, const OptionLines& o) {
  common::Screen& s = c.screen;
  common::open_screen(s, std::string(o.title));
  s.at(kKeyRow, 1);
  common::show_caption(s, "F10", "Continue");
  for (size_t line = 0; line < o.lines.size(); ++line) {
    s.at(kFirstRow + static_cast<int>(line), 1);
    s.print_in(Colour::kNormal, 1, o.lines[line].label);
    show_value(c, o, static_cast<int>(line));
  }
}

void paint_label(common::Screen& s, const OptionLine& option, int row, Colour colour) {
  s.at(row, 1);
  // A label of 12 characters is painted over 10; one of 2 or fewer is painted whole, which keeps
  // the unsigned subtraction from reaching zero or wrapping.
  s.scr_count = static_cast<int16_t>(option.label.size() > 2 ? option.label.size() - 2 : option.label.size());
  s.paint_in(colour);
}

// Edits one line; the key that ended the entry.
std::string edit(common::Console& c, const OptionLines& o, int line) {
  common::Screen& s = c.screen;
  const int row = kFirstRow + line;
  const OptionLine& option = o.lines[static_cast<size_t>(line)];
  paint_label(s, option, row, Colour::kSelect);
  s.use(Colour::kHelp);
  s.at(kHelpRow, 1);
  s.blank_line();
  s.print_in(Colour::kHelp, 1, option.help);
  s.at(row, o.value_col);
  c.fld_max = static_cast<int16_t>(option.length);
  c.fld_init = o.shown(line);
  common::field_entry(c);
  paint_label(s, option, row, Colour::kNormal);
  return c.key;
}

}  // namespace

common::ScreenEnd RunOptionLines(common::Console& c, const OptionLines& o) {
  const int count = static_cast<int>(o.lines.size());
  draw(c, o);
  int line = 0;
  for (;;) {
    const std::string key = edit(c, o, line);
    const common::SharedBlock& b = c.shared;
    // Tested before `accept`, so Esc drops the entry being typed while lines accepted earlier
    // stay. F10 comes after it and cannot leave with a refused answer.
    if (key == common::kEscKey) return common::ScreenEnd::kBack;
    if (!o.accept(line, c.fld_result)) {
      c.screen.error_beep();
      continue;
    }
    show_value(c, o, line);
    if (key == b.key_f10) return common::ScreenEnd::kContinue;
    // Adding `count` before subtracting keeps the remainder from going negative: with 3 lines, up
    // from 0 gives 2, and down from 2 gives 0.
    if (key == b.key_up || key == b.key_backtab) line = (line + count - 1) % count;
    if (key == b.key_down || key == common::kEnterKey || key == b.key_tab) line = (line + 1) % count;
  }
}

}  // namespace kv::exporter
