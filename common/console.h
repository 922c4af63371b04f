// The context every interactive program hands to its screens, prompts and dialogs.
//
// One `Console` belongs to one running program (KVSTART, KVIMPORT, KVEXPORT) and lives as long as
// it does; a chain ends it with the program. It holds:
//   - the machine and the shared block the program runs with;
//   - the program's screen variables and helpers (`screen`, screen.h);
//   - the prompt variables of the program (`key`, `answer`, `work`, `fld_max`, `fld_init`,
//     `fld_result`), which the prompt routines read and set (prompts.h);
//   - `quit_action`, what the quit key (Alt+F10) does in this program. In the programs it never
//     returns: it ends the program through the loader's chain or terminate exceptions. A prompt that
//     sees the quit key calls it and, should it return (a test's stand-in), waits for a key again.
//
// Keys are kept as `get_key` returns them: one character for an ordinary key, the character 0 and
// the scan-code character for an extended key; they are compared with the key fields of the shared
// block, and Enter, Esc, Backspace, the space and code 127 as characters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "common/screen.h"
#include "common/shared_block.h"

namespace kv::pc {
class Machine;
}

namespace kv::common {

inline const std::string kEnterKey = "\r";
inline const std::string kEscKey = "\x1b";
inline const std::string kBackspaceKey = "\b";
inline const std::string kSpaceKey = " ";
inline const std::string kClearKey = "\x7f";

struct Console {
  Console(pc::Machine& machine, SharedBlock& block, std::function<void()> quit = {})
      : pc(machine), shared(block), screen(machine, block), quit_action(std::move(quit)) {}

  pc::Machine& pc;
  SharedBlock& shared;
  Screen screen;

  std::string key;
  std::string answer;
  std::string work;
  int16_t fld_max = 1;
  std::string fld_init;
  std::string fld_result;

  std::function<void()> quit_action;

  void quit() {
    if (quit_action) quit_action();
  }
};

}  // namespace kv::common
