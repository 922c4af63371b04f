// KVIMPORT, the import program: turns a file written by another program into a new database.
//
// Started by the main menu (by chaining, with the shared block describing the current database),
// it always leaves by chaining back to it. Start-up:
//   1. the general error handler armed (a run-time error also closes the new database, so that the
//      records written so far stay readable, and puts back the database of the start);
//   2. SourceDrive, SourcePath and the database of the start noted; `menu_request` 0;
//   3. what the main menu left open closed: its indexes with their key buffers, then the current
//      database in data slot 0 with its field-table, record and memo buffers;
//   4. the import menu, until a format finishes an import or the user leaves with Esc.
#pragma once

#include "platform/programs.h"

namespace kv::import {

inline constexpr const char* kImportProgram = "KVIMPORT";

void register_kvimport(pc::ProgramRegistry& programs);

}  // namespace kv::import
