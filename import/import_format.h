// What a format brings to the import: its settings code and default options, its source file
// dialog, its option screen, the examining pass that fills the field table, and the transfer of the
// source's rows into the new database. Each format is one class derived from `ImportFormat`, made
// afresh for every import through the program's format table (import_formats.cpp).
//
// The steps (import_sequence.cpp) call, for one import:
//   set_up -> select_source -> source_chosen -> options -> [set_defaults] -> examine ->
//   Fields Adjust -> target database -> open_for_transfer -> transfer -> Transfer Complete
// Esc on a screen goes back one step as import_sequence.h shows. A format reads its source through
// its codec in formats/ and writes rows only through `p.target`; what it has to leave out, cut or
// replace on the way goes into `p.report`, which the Transfer Complete screen shows.
#pragma once

#include <memory>
#include <string>

#include "common/directory_dialog.h"
#include "import/import_program.h"
#include "import/source_dialog.h"

namespace kv::import {

class ImportFormat {
 public:
  virtual ~ImportFormat() = default;

  // SettingsCode, SourceExtension and the default options.
  virtual void set_up(ImportProgram& p) = 0;
  virtual SourceDialogText dialog_text() const = 0;
  // The source file: the source file dialog with `dialog_text` unless the format lists its sources
  // in its own way. kBack ends the import (back to the import menu).
  virtual ScreenEnd select_source(ImportProgram& p);
  // After a file was chosen: defaults that depend on the file.
  virtual void source_chosen(ImportProgram&) {}
  // The option screen; formats without one continue at once.
  virtual ScreenEnd options(ImportProgram&) { return ScreenEnd::kContinue; }
  // The name the database dialog proposes for the new database: the source file's name up to its
  // first ".".
  virtual std::string proposed_database_name(const ImportProgram& p) const;
  // False for a new database the format must not make (its file is the source): the program beeps
  // and the database dialog asks again.
  virtual bool database_allowed(const ImportProgram&, const common::DirectoryDialog&) const { return true; }
  // The field table when no settings file was loaded (no rows in use yet).
  virtual void set_defaults(ImportProgram& p);
  // After ShowExamining: names and guesses into the field table. False when the source could not
  // be opened or is not of the format (the format has said so; the source dialog is shown again).
  virtual bool examine(ImportProgram& p) = 0;
  // Opens the source for the transfer; false when it could not be opened.
  virtual bool open_for_transfer(ImportProgram& p) = 0;
  // The rows into the new database (p.target), with the counter shown.
  virtual void transfer(ImportProgram& p) = 0;
};

template <class Format>
std::unique_ptr<ImportFormat> make_import() {
  return std::make_unique<Format>();
}

}  // namespace kv::import
