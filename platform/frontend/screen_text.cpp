// Video memory as cells, lines and snapshots; see screen_text.h.
#include "platform/frontend/screen_text.h"

#include "platform/bios_data.h"
#include "charset/cp437.h"
#include "platform/machine.h"

namespace kv::pc {
namespace {

// Turns the PC's video memory and BIOS cursor words into cells, a cursor state and UTF-8 text. The
// Machine overloads only read the current state and pass it to the functions that work on plain
// values, so formatting can run on stored cells without a machine.
constexpr uint8_t kShapeLineMask = 0x1F;

}  // namespace

ScreenCells read_screen(const Machine& pc) {
  ScreenCells cells;
  const Memory& memory = pc.memory();
  for (int i = 0; i < kTextCells; ++i) {
    // Each cell is two bytes, so the last offset is 1999 * 2 = 3998.
    uint16_t word = memory.read16(linear(pc.video_segment(), static_cast<uint16_t>(i * 2)));
    cells[static_cast<size_t>(i)] = ScreenCell{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
  }
  return cells;
}

CursorState cursor_from_bios(uint16_t position, uint16_t shape) {
  CursorState cursor;
  // Position 0x184F gives row 24, column 79.
  cursor.row = position >> 8;
  cursor.column = position & 0xFF;
  const int start_bits = shape >> 8;
  const int start = start_bits & kShapeLineMask;
  const int end = shape & kShapeLineMask;
  // An off-screen position is hidden but not clamped, so a snapshot still prints it: row 25
  // appears as 26.
  const bool on_screen = cursor.row < kTextRows && cursor.column < kTextColumns;
  // The hidden bit is tested on the unmasked start byte.
  cursor.visible = on_screen && (start_bits & bios::kCursorHiddenBit) == 0 && start <= end;
  // Shape 0x0607 spans 7 - 6 = 1 and stays a line; 0x0007 spans 7 and is a block.
  cursor.block = cursor.visible && end - start >= 4;
  return cursor;
}

CursorState read_cursor(const Machine& pc) {
  return cursor_from_bios(pc.memory().read16(bios::kCursorPosition), pc.memory().read16(bios::kCursorShape));
}

std::vector<std::string> screen_lines(const ScreenCells& cells) {
  std::vector<std::string> lines(kTextRows);
  for (int row = 0; row < kTextRows; ++row) {
    std::string& line = lines[static_cast<size_t>(row)];
    // Code page 437 characters take at most three bytes each in UTF-8.
    line.reserve(kTextColumns * 3);
    for (int column = 0; column < kTextColumns; ++column) {
      charset::append_utf8(line, charset::from_cp437(cells[static_cast<size_t>(row * kTextColumns + column)].character));
    }
  }
  return lines;
}

std::vector<std::string> screen_lines(const Machine& pc) { return screen_lines(read_screen(pc)); }

std::string format_snapshot(const ScreenCells& cells, const CursorState& cursor) {
  std::string text;
  text.reserve(kTextCells * 3 + 64);
  for (const std::string& line : screen_lines(cells)) {
    text += line;
    text += '\n';
  }
  text += "cursor " + std::to_string(cursor.row + 1) + "," + std::to_string(cursor.column + 1) +
          (cursor.visible ? " on\n" : " off\n");
  return text;
}

std::string snapshot_text(const Machine& pc) { return format_snapshot(read_screen(pc), read_cursor(pc)); }

}  // namespace kv::pc
