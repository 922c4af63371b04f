// KVCHECK, the keyboard and screen check: a program of the emulated PC that shows what a user's
// terminal makes of the PC's screen and keys.
//
// It writes straight into video memory (the adapter's segment): a title, the 256 characters of code
// page 437 in a 16 x 16 table framed with double lines, the 128 colour attributes (16 foregrounds
// across, 8 backgrounds down, each cell showing its own attribute in hex) and a few blinking ones, and
// a line that shows, for the last key read through INT 16h AH=00h, its character code and scan code in
// decimal and hex and its name in the key-code table. Alt-F10, or Esc twice in a row, ends it (DOS 4Ch).
#pragma once

#include "platform/programs.h"

namespace kv::diag {

void register_keyboard_check(kv::pc::ProgramRegistry& programs);

}  // namespace kv::diag
