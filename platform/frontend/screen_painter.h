// Repainting the PC's screen on an output that keeps what it was last given (a terminal).
//
// The painter keeps a shadow of the cells and the cursor it last sent and, on each `paint`, sends
// only the cells that differ from it. After `invalidate` (a new terminal, a resize, a message drawn
// over the screen) the next paint clears the output and sends every cell.
//
// Invariant: after every paint the output holds exactly the cells and the cursor of the last paint's
// screen, whether that paint was incremental or full.
//
// Coordinates: rows 0-24 and columns 0-79 of the PC screen, which the output places at its top left.
#pragma once

#include "platform/frontend/screen_text.h"

namespace kv::pc {

class CellOutput {
 public:
  virtual ~CellOutput() = default;
  virtual void clear_all() = 0;  // everything blank, attribute 07h
  virtual void put(int row, int column, ScreenCell cell) = 0;
  virtual void place_cursor(const CursorState& cursor) = 0;
  virtual void flush() = 0;
};

class ScreenPainter {
 public:
  // Sends what changed since the last paint; returns the number of cells sent.
  int paint(const ScreenCells& cells, const CursorState& cursor, CellOutput& out);
  void invalidate() { valid_ = false; }

 private:
  ScreenCells shadow_{};
  CursorState cursor_{};
  bool valid_ = false;
};

}  // namespace kv::pc
