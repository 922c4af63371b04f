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
#include "common/engine_calls.h"
#include "common/shared_block.h"
#include "common/transfer_report.h"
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

  common::Screen& screen() { return console.screen; }
  ImportOptionValues& options() { return state.ImportOptions; }
  FieldTable& table() { return state.FieldTable; }

  pc::Machine& pc;
  common::SharedBlock& shared;
  common::Console console;
  common::BasicFiles files;
  common::ProgramExits exits;
  common::EngineCalls engine;  // every engine call of the program
  ImportState state;
  TargetDatabase target;
  common::TransferReport report;  // what the transfer left out or cut, for the complete screen
};

// The year of DOS's date, for dates a source gives without one.
int current_year(ImportProgram& p);

}  // namespace kv::import
