// The ways an import ends: back to the main menu with the database that was current before
// (ReturnToMainMenu), or with the new database (FinishImport); and the screens on the way.
//
// Guarantees:
//   1. None of the exits returns: each ends in the chain to the main menu.
//   2. Every exit closes the program's files and, when the new database is open, closes it in the
//      engine first, so that every record written so far is in the file and readable.
//   3. ReturnToMainMenu puts back the name, drive and path of the database current at the start;
//      FinishImport leaves the new database as the current one, its record count in `record_count`.
//   4. The program-disk prompt appears only on a diskette system whose source drive is the program
//      drive.
#pragma once

#include "import/import_program.h"

namespace kv::import {

[[noreturn]] void ReturnToMainMenu(ImportProgram& p);
[[noreturn]] void FinishImport(ImportProgram& p);

// After a reader wrote its message on `message_row`: "Press Enter to Continue" two rows below it,
// then ReturnToMainMenu.
[[noreturn]] void ShowFormatError(ImportProgram& p, int message_row);

// A source with nothing in it: "Empty file !!!" on row 3 (over the screen the examination shows),
// "Press Enter to Continue" on row 5, then ReturnToMainMenu.
[[noreturn]] void ShowEmptyFile(ImportProgram& p);

// DOS has no memory for a far buffer: the message on row 24, a wait, and the main menu.
[[noreturn]] void ShowMemoryMessage(ImportProgram& p);

// Puts back `database_name`, `data_drive` and `data_path` as they were at the start.
void restore_entry_database(ImportProgram& p);

}  // namespace kv::import
