// The general error handler of an interactive program, and the local traps that take precedence
// over it.
//
// A run-time failure is a `RuntimeError` (basic_errors.h) thrown where it happens. Two kinds of code
// catch it:
//   - a local trap: `with_local_trap` runs the guarded statements; an error number it expects goes
//     to its fallback, which runs after the trap is gone (so a failure in the fallback is no longer
//     the trap's); every other number goes on to whatever encloses the trap. Traps nest, the
//     innermost sees an error first, and a trap ends with its guarded statements, on the success
//     path as on the fallback path;
//   - the general handler, around the whole program (`run_with_error_handler`): it names the error
//     on row 24, waits for the user and leaves for the main menu. It never returns.
// Chains and the way to DOS are not run-time errors; no trap ever sees them.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/basic_errors.h"
#include "common/chaining.h"

namespace kv::common {

// The general handler's one-line message for error `number` raised at `location`.
std::string general_error_message(int number, std::string_view location);

// 75 and 76: the directory or file could not be reached; the handler then empties `data_path`.
bool is_path_error(int number);

// Raises error 75, the way a failed directory change is reported.
[[noreturn]] void raise_path_error(std::string location);

// The general handler: closes all files, shows the message in the message colours on row 24, waits
// with "Press Enter to Continue" on row 25 and chains to the main menu.
[[noreturn]] void error_handler(ProgramExits& exits, const RuntimeError& error);

// Runs a program's body with the general handler armed.
template <class Body>
void run_with_error_handler(ProgramExits& exits, Body&& body) {
  try {
    body();
  } catch (const RuntimeError& error) {
    error_handler(exits, error);
  }
}

// Runs `guarded` with a local trap for the error numbers in `expected`; one of them ends the guarded
// statements and runs `fallback(number)` once the trap is gone.
template <class Guarded, class Fallback>
void with_local_trap(std::initializer_list<int> expected, Guarded&& guarded, Fallback&& fallback) {
  int trapped = 0;
  try {
    guarded();
  } catch (const RuntimeError& error) {
    if (std::find(expected.begin(), expected.end(), error.number()) == expected.end()) throw;
    trapped = error.number();
  }
  if (trapped != 0) fallback(trapped);
}

}  // namespace kv::common
