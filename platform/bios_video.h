// The ROM BIOS video services (INT 10h) over the text screen in video memory.
//
// Coordinates here are the BIOS's: row and column from 0, page 0 only, 80 x 25 cells of two bytes
// (character, attribute) at the adapter's segment. Supported functions:
//   00h set mode (clears the screen)      01h cursor shape (CH start | 20h hidden, CL end)
//   02h set cursor position (DH, DL)      03h get cursor position and shape
//   06h/07h scroll a window up/down       08h read character and attribute at the cursor
//   09h write character and attribute CX times, 0Ah the same keeping attributes
//   0Eh teletype output (CR, LF, BS, BEL; scrolls at the bottom)   0Fh get mode
#pragma once

#include <cstdint>

namespace kv::pc {

class Machine;

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr uint32_t kScreenBytes = kScreenRows * kScreenColumns * 2;

void install_bios_video(Machine& pc);

// Teletype output of one character at the BIOS cursor (INT 10h AH=0Eh), for DOS console output.
void teletype(Machine& pc, uint8_t character);

}  // namespace kv::pc
