// The keyboard, the hardware cursor and the speaker, as the screens of the programs use them.
//
// Key codes (`read_key`): an ordinary key is its character code 1..255; an extended key (function and
// cursor keys) is its scan code x 256. The scan codes below are the PC keyboard's; the programs compare
// keys with the key table of the shared block, these names serve the routines underneath it (the line
// editor).
//
// Cursor positions count rows and columns from 1; the BIOS is called with them from 0. A position off
// the screen is passed on as the BIOS gets it (the BIOS keeps it, nothing is written).
//
// Tones: timer channel 2 is loaded with 1331000 / v (mode byte B6h to port 43h, then the low and high
// byte to port 42h), the speaker gate (bits 0 and 1 of port 61h) is opened for n units of about 10 ms,
// and port 61h is put back as it was. On a headless machine (virtual clock) a unit moves the clock on
// instead of sleeping.
#pragma once

#include <cstdint>

#include "common/video.h"

namespace kv::pc {
class Machine;
}

namespace kv::common {

namespace scan {
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kF10 = 68;
inline constexpr int kBackTab = 15;
inline constexpr int kAltE = 18;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kIns = 82;
inline constexpr int kDel = 83;
inline constexpr int kAltF10 = 113;
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117;
inline constexpr int kCtrlPgDn = 118;
inline constexpr int kCtrlHome = 119;
inline constexpr int kCtrlPgUp = 132;
}  // namespace scan

// Key code of an extended key.
constexpr int extended_key(int scan_code) { return scan_code * 256; }

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyClear = 127;  // Ctrl+Backspace

// Waits for a key through DOS character input without echo (07h).
int read_key(pc::Machine& pc);
// 1 when a key waits in the BIOS buffer (it stays there), else 0.
int key_waiting(pc::Machine& pc);

void short_tone(pc::Machine& pc);  // tone 100 for 15 units
void error_tone(pc::Machine& pc);  // tone 1000 for 30 units
void full_tone(pc::Machine& pc);   // tone 4000 for 5 units
void speaker_tone(pc::Machine& pc, int value, int units);

// Cursor shapes by scan lines; `hidden` sets the off bit (20h) of the start line.
struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
};
inline constexpr uint8_t kCursorOffBit = 0x20;
// The block and line shapes of the adapter: scan lines 0-13 / 12-13 on a monochrome adapter (0),
// halved after 13 becomes 14 on a colour adapter (0-7 / 6-7).
CursorShape block_cursor(const Adapter& a);
CursorShape line_cursor(const Adapter& a);

void set_cursor_position(pc::Machine& pc, int row, int col);
// Where the cursor is (INT 10h, 03h, page 0), rows and columns from 1.
struct CursorPosition {
  int row = 1;
  int col = 1;
};
CursorPosition cursor_position(pc::Machine& pc);
void set_cursor_shape(pc::Machine& pc, CursorShape shape);
// The current shape with the off bit set.
void hide_cursor(pc::Machine& pc);
// A line cursor at (row, column).
void show_cursor(pc::Machine& pc, const Adapter& a, int row, int col);

}  // namespace kv::common
