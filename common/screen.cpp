// Screen helpers over the screen variables; see screen.h.
#include "common/screen.h"

#include "common/basic_numbers.h"
#include "common/keyboard.h"

namespace kv::common {
namespace {

// Turns the screen variables into calls of the video routines. The adapter triple and the colours
// are looked up in the shared block at each call, so a change there shows with the next write.
// `pair` resolves a colour name, `use` stores the result in `scr_fg` and `scr_bg`, and the print
// and paint helpers read it from there. The rule, title and help line have fixed rows and take
// their colours directly from `pair`, leaving the stored ones alone.
constexpr int kRuleRow = 23;
constexpr int kHelpRow = 24;
constexpr int kTitleRow = 1;
constexpr int kScreenWidth = 80;
constexpr int kScreenRows = 25;

}  // namespace

Adapter Screen::adapter() const { return Adapter{shared_.adapter, shared_.video_segment, shared_.crt_status_port}; }

void Screen::print_at() {
  write_text(pc_, adapter(), scr_row, scr_col, scr_fg, scr_bg, scr_text);
  // The next print continues where this one ended: 5 characters from column 10 leave `scr_col` at
  // 15. The row stays, even when the text reaches the right edge.
  scr_col = static_cast<int16_t>(scr_col + static_cast<int>(scr_text.size()));
}

void Screen::print_chars_at() {
  write_chars(pc_, adapter(), scr_row, scr_col, scr_text);
  scr_col = static_cast<int16_t>(scr_col + static_cast<int>(scr_text.size()));
}

void Screen::print_window() {
  write_window(pc_, adapter(), scr_row, scr_col, scr_fg, scr_bg, scr_width, scr_count, scr_text);
}

void Screen::paint_at() { paint_cells(pc_, adapter(), scr_row, scr_col, scr_fg, scr_bg, scr_count); }

void Screen::blank_at() { blank_cells(pc_, adapter(), scr_row, scr_col, scr_fg, scr_bg, scr_count); }

void Screen::blank_line() { blank_cells(pc_, adapter(), scr_row, scr_col, scr_fg, scr_bg, kScreenWidth); }

void Screen::print_hot_at() {
  const ColourSet& set = shared_.colour_table.set(1);
  write_hot_text(pc_, adapter(), scr_row, scr_col, set.normal.fg, set.normal.bg, set.bright.fg, set.bright.bg,
                 scr_text);
}

void Screen::repaint_hot_at() {
  const ColourSet& set = shared_.colour_table.set(1);
  repaint_hot_text(pc_, adapter(), scr_row, scr_col, scr_count, set.normal.fg, set.normal.bg, set.bright.fg,
                   set.bright.bg);
}

void Screen::save_screen() {
  // Each cell takes two bytes, so 80 cells need 160. The string is sized first because its length
  // is the only count `save_cells` gets; a zero or negative `scr_count` makes it empty. Any print
  // through `scr_text` before `restore_screen` destroys the saved cells, unless the caller keeps a
  // copy.
  scr_text.assign(static_cast<size_t>(scr_count > 0 ? scr_count * 2 : 0), ' ');
  save_cells(pc_, adapter(), scr_row, scr_col, scr_text);
}

void Screen::restore_screen() { restore_cells(pc_, adapter(), scr_row, scr_col, scr_text); }

void Screen::clear_screen() {
  const ColourPair normal = pair(Colour::kNormal, 1);
  blank_cells(pc_, adapter(), 1, 1, normal.fg, normal.bg, kScreenRows * kScreenWidth);
}

void Screen::draw_rule() {
  const ColourPair frame = pair(Colour::kFrame);
  std::string rule(kScreenWidth, static_cast<char>(shared_.line_char));
  write_text(pc_, adapter(), kRuleRow, 1, frame.fg, frame.bg, rule);
}

void Screen::clear_title_bar() {
  const ColourPair bar = pair(Colour::kBar);
  blank_cells(pc_, adapter(), kTitleRow, 1, bar.fg, bar.bg, kScreenWidth);
}

void Screen::show_title() {
  clear_title_bar();
  const ColourPair bar = pair(Colour::kBar);
  // Half the title lies left of column 40: 20 characters start at column 30.
  const int col = cint(40.0 - static_cast<double>(scr_title.size()) / 2.0);
  write_text(pc_, adapter(), kTitleRow, col, bar.fg, bar.bg, scr_title);
}

void Screen::show_help_line() {
  // With help switched off row 24 is not even blanked, so what stands there stays.
  if (shared_.show_help == 0) return;
  const ColourPair help = pair(Colour::kHelp);
  blank_cells(pc_, adapter(), kHelpRow, 1, help.fg, help.bg, kScreenWidth);
  write_text(pc_, adapter(), kHelpRow, 1, help.fg, help.bg, help_text);
}

void Screen::error_beep() {
  if (shared_.sound_on != 0) error_tone(pc_);
}

void Screen::short_beep() {
  if (shared_.sound_on != 0) short_tone(pc_);
}

ColourPair Screen::pair(Colour c, int set) const {
  const ColourSet& s = shared_.colour_table.set(set);
  // Help and frame take this background whatever `set` is passed; only the first four colours
  // depend on `set`.
  const int16_t normal_bg = shared_.colour_table.set(1).normal.bg;
  switch (c) {
    case Colour::kNormal:
      return s.normal;
    case Colour::kBright:
      return s.bright;
    case Colour::kReverse:
      return s.reverse;
    case Colour::kBlinkReverse:
      return s.blink_reverse;
    case Colour::kHelp:
      return ColourPair{shared_.colour_help, normal_bg};
    case Colour::kBar:
      return ColourPair{0, shared_.colour_bar};
    case Colour::kFrame:
      return ColourPair{shared_.colour_bar, normal_bg};
    case Colour::kSelect:
      return ColourPair{0, shared_.colour_select};
  }
  return s.normal;
}

void Screen::use(Colour c, int set) { use(pair(c, set)); }

void Screen::use(ColourPair p) {
  scr_fg = p.fg;
  scr_bg = p.bg;
}

void Screen::print_in(Colour c, int set, std::string_view text) {
  use(c, set);
  // The caller's `scr_text` is replaced, and the chosen colours stay in force after the print.
  scr_text = std::string(text);
  print_at();
}

void Screen::paint_in(Colour c, int set) {
  use(c, set);
  paint_at();
}

}  // namespace kv::common
