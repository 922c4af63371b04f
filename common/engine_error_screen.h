// The answer of the import and export programs to a failed engine call: the engine's error on rows
// 24 and 25, a retry where it makes sense, and otherwise the way back to the main menu.
//
// What it guarantees:
//   1. Statuses 0 and 8 (done, found but not exact), 9 (past end) and 11 (before beginning) are
//      answers, not errors, and pass without a trace; so do the failures at locations 390, 1590 and
//      1402 (closing a record file or index that is not open, probing for an index file).
//   2. Otherwise the user sees the message and chooses; rows 24 and 25 are put back as they were
//      whatever the choice. Retry is offered only for a file operation (group 1) on a file that is
//      not an index; after "R" the cursor is back and the caller makes the call again.
//   3. Every other choice (E, Esc, Enter) runs the program's own way back to the main menu.
//
// The message comes from the packed error texts of the shared block (`engine_error_group`): the
// group's label, then, when the item is one the group has a text for, "Data File: " or
// "Index File: " in front and the item's text after it. A group that is unknown or has no packed
// text shows "Database".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/engine_call.h"
#include "common/console.h"

namespace kv::common {

struct EngineErrorText {
  std::string message;
  bool retry = false;  // "R" is offered
};

// The message and the retry offer for engine error code `code` (group + 16 x item + 256 x kind).
EngineErrorText engine_error_text(const SharedBlock& shared, uint16_t code);

// True for the statuses and locations that are passed over silently.
bool is_quiet_engine_status(int16_t status);
bool is_quiet_engine_location(uint16_t location);

// The error routine of the engine call wrapper (client/engine_call.h). `leave` is the program's way
// back to the main menu; it does not return.
client::AfterError engine_error_screen(Console& c, int16_t status, const std::function<void()>& leave);

}  // namespace kv::common
