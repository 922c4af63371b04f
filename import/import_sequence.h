// One import, as a loop over its steps: source file, options, examination, field table, target
// database, transfer. Esc on a screen goes back exactly one step; Esc on the source file dialog
// ends the import (back to the import menu). Once the transfer has started there is no way back:
// it ends in FinishImport, or in ReturnToMainMenu on a fatal error.
//
//   step         on Continue                        on Esc
//   kSource      kOptions                           leave (import menu)
//   kOptions     defaults (unless loaded), kExamine kSource
//   kExamine     kAdjust (source missing: kSource)  -
//   kAdjust      kTarget                            kOptions
//   kTarget      kTransfer                          kAdjust
//   kTransfer    FinishImport                       -  (source missing: kSource)
#pragma once

#include <string>

#include "import/import_format.h"
#include "import/import_program.h"

namespace kv::import {

// Runs one import of `format`; returns only when the user went back to the import menu.
void run_import(ImportProgram& p, ImportFormat& format);

// The target step: the database directory dialog for a new database, proposing the format's name (the
// source file's name up to its first "."); a database the format does not allow beeps and the
// dialog asks again. On Continue the chosen name, drive and path are the shared block's.
ScreenEnd ChooseTargetDatabase(ImportProgram& p, const ImportFormat& format);

}  // namespace kv::import
