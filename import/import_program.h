// The import program object: the variables of one run of KVIMPORT, which every screen of the
// program is handed. It is created when the program starts and goes when the program chains back to
// the main menu (the shared block is the only thing that outlives it).
//
// Guarantees:
//   1. Every engine call of the program goes through `engine`: the engine error screen sees its
//      status, a retry makes the call again, the exit choice leaves through ReturnToMainMenu.
//   2. The quit key (Alt+F10) leaves through ReturnToMainMenu wherever it is pressed.
#pragma once

#include <cstdint>
#include <functional>

#include "common/basic_files.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/shared_block.h"
#include "import/import_state.h"
#include "import/target_database.h"

namespace kv::pc {
class Machine;
}

namespace kv::import {

struct ImportProgram {
  explicit ImportProgram(pc::Machine& machine);
  ImportProgram(const ImportProgram&) = delete;
  ImportProgram& operator=(const ImportProgram&) = delete;

  // The call, checked by the engine error screen and repeated while the user asks for a retry.
  int16_t engine(const std::function<int16_t()>& call);

  common::Screen& screen() { return console.screen; }
  ImportOptionValues& options() { return state.ImportOptions; }
  FieldTable& table() { return state.FieldTable; }

  pc::Machine& pc;
  common::SharedBlock& shared;
  common::Console console;
  common::BasicFiles files;
  common::ProgramExits exits;
  ImportState state;
  TargetDatabase target;
};

}  // namespace kv::import
