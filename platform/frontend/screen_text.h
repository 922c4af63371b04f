// The text screen as a front end sees it: the 25 x 80 cells of video memory, the BIOS cursor, and the
// snapshot text every screen test compares.
//
// Coordinates: rows 0-24 and columns 0-79, as the BIOS counts them; only the snapshot's cursor line
// counts from 1. Cell (row, column) is the word at offset (row * 80 + column) * 2 of the adapter's
// segment: low byte the character, high byte the attribute.
//
// Snapshot format (one per wait for a key, and final.txt):
//   25 lines of exactly 80 characters, code page 437 shown as Unicode (code 0 as a blank), each
//   ending in "\n", then "cursor ROW,COL on\n" or "cursor ROW,COL off\n" with ROW and COL from 1.
//   The cursor is off when its shape has the hidden bit or a start line below its end line, or when
//   it stands outside the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::pc {

class Machine;

inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextCells = kTextRows * kTextColumns;

struct ScreenCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

using ScreenCells = std::array<ScreenCell, kTextCells>;

struct CursorState {
  int row = 0;
  int column = 0;
  bool visible = true;
  bool block = false;  // a tall cursor (insert mode) rather than a line
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

ScreenCells read_screen(const Machine& pc);
CursorState read_cursor(const Machine& pc);

// Cursor visibility and height from the BIOS cursor shape word (start line in the high byte).
CursorState cursor_from_bios(uint16_t position, uint16_t shape);

// The 25 rows as UTF-8 lines of 80 characters, without line ends.
std::vector<std::string> screen_lines(const ScreenCells& cells);
std::vector<std::string> screen_lines(const Machine& pc);

std::string format_snapshot(const ScreenCells& cells, const CursorState& cursor);
std::string snapshot_text(const Machine& pc);

}  // namespace kv::pc
