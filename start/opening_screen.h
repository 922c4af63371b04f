// The opening screen of the package and the pause that keeps it up.
//
// Layout (rows and columns from 1):
//   row 1         title bar "K o r v a n e"
//   rows 4-18     the picture: 38 columns from column 21, a double-line box around a drawing of
//                 single and double horizontal lines, all in the frame colours (colour_bar on the
//                 normal background)
//   row 23        the rule
//   row 24        the banner, 80 columns with the version, in the bright colours
// The cursor is hidden while the picture is up.
#pragma once

#include <array>
#include <string_view>

#include "common/screen.h"

namespace kv::pc {
class Machine;
}

namespace kv::start {

inline constexpr int kPictureTop = 4;
inline constexpr int kPictureLeft = 21;
inline constexpr int kPictureRows = 15;
inline constexpr int kPictureColumns = 38;
inline constexpr int kPauseSeconds = 5;

// The picture's rows as code page 437 text, box included.
std::array<std::string, kPictureRows> opening_picture();

void show_opening_screen(common::Screen& s);

// Waits until the seconds of the DOS clock have moved on by kPauseSeconds (counted modulo 60 from
// the start of the wait), or until a key is waiting; the key stays in the buffer.
void timed_pause(pc::Machine& pc);

}  // namespace kv::start
