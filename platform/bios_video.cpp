// INT 10h text services; see bios_video.h.
#include "platform/bios_video.h"

#include <algorithm>

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace kv::pc {
namespace {

// Serves INT 10h by reading and writing character and attribute pairs in video memory, with the
// mode, cursor position and cursor shape kept in the BIOS data area. The handler picks a function
// by AH; setting a mode and teletype output reuse the same window scroll. Teletype can also be
// called directly, and it shares the stored cursor with the interrupt, so output from both
// continues at one place.
uint32_t cell(Machine& pc, int row, int column) {
  return linear(pc.video_segment(), static_cast<uint16_t>((row * kScreenColumns + column) * 2));
}

void cursor(Machine& pc, int& row, int& column) {
  uint16_t position = pc.memory().read16(bios::kCursorPosition);
  row = position >> 8;
  column = position & 0xFF;
}

void set_cursor(Machine& pc, int row, int column) {
  pc.memory().write16(bios::kCursorPosition, static_cast<uint16_t>((row << 8) | column));
}

// Scrolls the window (top, left)-(bottom, right) by `lines` (0 = clear it); up when `up`.
void scroll(Machine& pc, int top, int left, int bottom, int right, int lines, uint8_t attribute, bool up) {
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenColumns - 1);
  // An inverted window, or one wholly beyond the screen, is left alone after clipping.
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // Clearing is a scroll by the full height: every source row then falls outside the window and
  // blanks are written.
  if (lines <= 0 || lines > height) lines = height;
  Memory& m = pc.memory();
  for (int i = 0; i < height; ++i) {
    // Rows are visited in the direction that reads each source before it is overwritten. Scrolling
    // rows 0-24 up by 1 copies row 1 to row 0 first and ends with row 24, whose source 25 is
    // outside and gives blanks.
    int row = up ? top + i : bottom - i;
    int source = up ? row + lines : row - lines;
    for (int column = left; column <= right; ++column) {
      uint16_t word = (source >= top && source <= bottom) ? m.read16(cell(pc, source, column))
                                                          : static_cast<uint16_t>(' ' | (attribute << 8));
      m.write16(cell(pc, row, column), word);
    }
  }
}

void handle(Machine& pc, Regs& r) {
  Memory& m = pc.memory();
  int row = 0, column = 0;
  cursor(pc, row, column);
  switch (r.ah()) {
    case 0x00:
      m.write8(bios::kVideoMode, r.al() & 0x7F);
      // Zero lines clears the whole screen to attribute 07h.
      scroll(pc, 0, 0, kScreenRows - 1, kScreenColumns - 1, 0, 0x07, true);
      set_cursor(pc, 0, 0);
      break;
    case 0x01:
      m.write16(bios::kCursorShape, r.cx);
      break;
    case 0x02:
      set_cursor(pc, r.dh(), r.dl());
      break;
    case 0x03:
      r.dx = m.read16(bios::kCursorPosition);
      r.cx = m.read16(bios::kCursorShape);
      break;
    case 0x06:
    case 0x07:
      scroll(pc, r.ch(), r.cl(), r.dh(), r.dl(), r.al(), r.bh(), r.ah() == 0x06);
      break;
    case 0x08:
      r.ax = m.read16(cell(pc, row, column));
      break;
    case 0x09:
    case 0x0A: {
      uint32_t first = static_cast<uint32_t>(row * kScreenColumns + column);
      // The run goes on across row ends but stops at the last cell of the screen; the cursor does
      // not move.
      for (uint32_t i = 0; i < r.cx && first + i < kScreenRows * kScreenColumns; ++i) {
        uint32_t at = linear(pc.video_segment(), static_cast<uint16_t>((first + i) * 2));
        m.write8(at, r.al());
        if (r.ah() == 0x09) m.write8(at + 1, r.bl());
      }
      break;
    }
    case 0x0E:
      teletype(pc, r.al());
      break;
    case 0x0F:
      r.set_al(m.read8(bios::kVideoMode));
      r.set_ah(kScreenColumns);
      r.set_bh(0);
      break;
    default:
      break;
  }
}

}  // namespace

void teletype(Machine& pc, uint8_t character) {
  int row = 0, column = 0;
  cursor(pc, row, column);
  switch (character) {
    case '\r':
      column = 0;
      break;
    case '\n':
      ++row;
      break;
    case '\b':
      // Backspace only moves the cursor; the character there stays, and column 0 does not go back
      // to the previous row.
      if (column > 0) --column;
      break;
    case 7:  // BEL: a short beep, then the speaker is off again
      if (pc.config().sound) {
        pc.front_end().tone(800);
        pc.front_end().tone(0);
      }
      break;
    default:
      // Only the character byte is written, so the cell keeps its colours.
      pc.memory().write8(cell(pc, row, column), character);
      if (++column == kScreenColumns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row == kScreenRows) {
    // The new bottom row takes the colours of the last cell, read before the scroll moves it.
    // Attribute 0 would make the text invisible, so 07h replaces it.
    uint8_t attribute = pc.memory().read8(cell(pc, kScreenRows - 1, kScreenColumns - 1) + 1);
    scroll(pc, 0, 0, kScreenRows - 1, kScreenColumns - 1, 1, attribute == 0 ? 0x07 : attribute, true);
    row = kScreenRows - 1;
  }
  set_cursor(pc, row, column);
}

void install_bios_video(Machine& pc) {
  FarPtr stub = pc.rom_stub();
  pc.interrupts().attach(stub, [&pc](Regs& r) { handle(pc, r); });
  pc.interrupts().set_vector(0x10, stub);
}

}  // namespace kv::pc
