// The PC's cells on the current ncurses screen: code page 437 as Unicode, attributes as colour pairs,
// the BIOS cursor as the terminal's cursor.
//
// Coordinates: PC row r, column c is terminal row r, column c (the screen sits at the top left).
// The colour pairs are set up once, when the output is made; `set_monochrome` switches the meaning of
// the attribute bytes and reports whether the screen must be repainted.
#pragma once

#include <string>
#include <vector>

#include "platform/frontend/colour_pairs.h"
#include "platform/frontend/screen_painter.h"

namespace kv::pc::term {

class CursesOutput final : public CellOutput {
 public:
  CursesOutput();

  bool set_monochrome(bool monochrome);  // true when it changed
  // Lines of text in place of the screen (the terminal is too small for it), cursor hidden.
  void show_notice(const std::vector<std::string>& lines);
  const ColourPairs& pairs() const { return pairs_; }

  void clear_all() override;
  void put(int row, int column, ScreenCell cell) override;
  void place_cursor(const CursorState& cursor) override;
  void flush() override;

 private:
  ColourPairs pairs_;
  bool monochrome_ = false;
  int cursor_mode_ = -1;  // what curs_set was last given
};

// What the terminal offers, read from the current ncurses screen.
TerminalColours terminal_colours();

}  // namespace kv::pc::term
