// KVEXPORT, the export program: started by the main menu with the shared block describing the open
// database, it writes a chosen set of its records to a file in a foreign format and chains back.
//
// Guarantees:
//   1. Every way out ends in the chain to the main menu; the program never returns to its caller.
//      The quit key, the exit choice of the engine error screen and a bad search list store 1 in
//      `menu_request` first; Esc in the export menu and the end of a transfer leave it unchanged.
//   2. The program only reads the database: no engine call it makes writes a record or a key.
//   3. Run-time failures (a full disk, a write-protected drive) reach the program's error handler;
//      the output file keeps what was written before the failure.
#pragma once

#include "platform/programs.h"

namespace kv::exporter {

inline constexpr const char* kExportProgram = "KVEXPORT";

void register_kvexport(pc::ProgramRegistry& programs);

}  // namespace kv::exporter
