// Cells to ncurses; see curses_output.h.
#include "platform/frontend/curses_output.h"

#include <curses.h>

#include "platform/frontend/attributes.h"
#include "charset/cp437.h"

namespace kv::pc::term {
namespace {

constexpr int kCursorHidden = 0;
constexpr int kCursorLine = 1;
constexpr int kCursorBlock = 2;

}  // namespace

TerminalColours terminal_colours() {
  TerminalColours colours;
  colours.has_colours = has_colors();
  colours.colours = COLORS;
  colours.pairs = COLOR_PAIRS;
  return colours;
}

CursesOutput::CursesOutput()
    : pairs_([] {
        if (has_colors()) start_color();
        return ColourPairs(terminal_colours());
      }()) {
  if (pairs_.scheme() == ColourPairs::Scheme::None) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (const PairDefinition& definition : pairs_.definitions()) {
    init_pair(definition.pair, definition.foreground, definition.background);
  }
}

bool CursesOutput::set_monochrome(bool monochrome) {
  if (monochrome == monochrome_) return false;
  monochrome_ = monochrome;
  return true;
}

void CursesOutput::clear_all() {
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  werase(stdscr);
  clearok(stdscr, TRUE);
}

void CursesOutput::show_notice(const std::vector<std::string>& lines) {
  clear_all();
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i) {
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
  }
  place_cursor(CursorState{0, 0, false, false});
  flush();
}

void CursesOutput::put(int row, int column, ScreenCell cell) {
  const CellStyle style = cell_style(cell.attribute, monochrome_);
  const PairChoice choice = pairs_.choose(style);
  attr_t attributes = A_NORMAL;
  if (choice.bold) attributes |= A_BOLD;
  if (choice.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.blink) attributes |= A_BLINK;
  wchar_t text[2] = {choice.blank ? L' ' : static_cast<wchar_t>(charset::from_cp437(cell.character)), L'\0'};
  cchar_t shown{};
  setcchar(&shown, text, attributes, choice.pair, nullptr);
  mvwadd_wch(stdscr, row, column, &shown);  // the bottom right cell reports ERR but is written
}

void CursesOutput::place_cursor(const CursorState& cursor) {
  int mode = !cursor.visible ? kCursorHidden : cursor.block ? kCursorBlock : kCursorLine;
  if (cursor.visible) wmove(stdscr, cursor.row, cursor.column);
  if (mode != cursor_mode_ && curs_set(mode) == ERR && mode == kCursorBlock) curs_set(kCursorLine);
  cursor_mode_ = mode;
}

void CursesOutput::flush() {
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace kv::pc::term
