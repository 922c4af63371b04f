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

#include "import/import_program.h"
#include "import/source_dialog.h"

namespace kv::import {

// What a format supplies to the steps.
class ImportFormat {
 public:
  virtual ~ImportFormat() = default;

  // Step 1: SettingsCode, SourceExtension and the default options.
  virtual void set_up(ImportProgram& p) = 0;
  virtual SourceDialogText dialog_text() const = 0;
  // Step 2, after a file was chosen: defaults that depend on the file.
  virtual void source_chosen(ImportProgram& p);
  // Step 3: the option screen.
  virtual ScreenEnd options(ImportProgram& p) = 0;
  // Step 4: the field table when no settings file was loaded (no rows in use yet).
  virtual void set_defaults(ImportProgram& p);
  // Step 5, after ShowExamining: names and guesses into the field table. False when the source
  // could not be opened (the dialog is shown again).
  virtual bool examine(ImportProgram& p) = 0;
  // Opens the source for the transfer; false when it could not be opened.
  virtual bool open_for_transfer(ImportProgram& p) = 0;
  // Step 11: the rows into the new database (p.target), with the counter shown.
  virtual void transfer(ImportProgram& p) = 0;
};

// Runs one import of `format`; returns only when the user went back to the import menu.
void run_import(ImportProgram& p, ImportFormat& format);

// Step 9: the database directory dialog for a new database, proposing the source file's name up to
// its first ".". On Continue the chosen name, drive and path are the shared block's.
ScreenEnd ChooseTargetDatabase(ImportProgram& p);

}  // namespace kv::import
