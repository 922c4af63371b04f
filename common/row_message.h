// The one-line refusals of the screens of KVSTART and the main menu: a message on row 24 in the
// message colours (the bright pair of set 3) over blanked rows 24 and 25, then "Press Enter to
// Continue" on row 25.
#pragma once

#include <string_view>

#include "common/console.h"

namespace kv::common {

// Returns when the user pressed Enter, Esc or F10 (the quit key runs the program's quit action).
void refuse_on_row_24(Console& c, std::string_view message);

}  // namespace kv::common
