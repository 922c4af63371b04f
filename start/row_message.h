// The one-line refusals of KVSTART's screens: a message on row 24 in the message colours (the bright
// pair of set 3) over blanked rows 24 and 25, then "Press Enter to Continue" on row 25.
#pragma once

#include <string_view>

#include "common/console.h"

namespace kv::start {

// Returns when the user pressed Enter, Esc or F10 (the quit key runs the program's quit action).
void refuse_on_row_24(common::Console& c, std::string_view message);

}  // namespace kv::start
