// "DBase II file": the import of dBase II database files. The screens and steps are the import
// framework's; this format has no option screen and no settings files, and drives the dBase II codec
// (formats/dbase2_reader.h) over the source file.
//
// Examining: every field slot is imported, unnamed, 2 decimals; the descriptors then give names,
// types, widths and decimals. A file that is not a dBase II file (a dBASE III or FoxPro file chosen
// by mistake) gets the "Not a dBase II database!" screen; a damaged header gets the same screen with
// the reason beneath; both lead back to the file selection. The database width of a field is its
// width in the file, at most 254 (what a database field holds); a type other than "C", "N", "L" or
// "D" becomes "C".
//
// Database name: the source's name; when the source lies in the data directory it is changed so that
// the database cannot be the source file ("A" appended to a shorter name, the last character of an
// 8-character name moved on: "Z" becomes "1", "9" becomes "A"). A database whose file would be the
// source file itself is refused (beep, the dialog asks again).
//
// Transfer: the records the header counts, from offset 521; deleted marks are not looked at. "N"
// texts are cleaned (CleanNumber), "D" texts read as dates after their blanks are removed, as dBase
// II pads them (a text of blanks and separators, such as "  /  /  ", is an empty date; any other
// that is no calendar date is stored blank and counted on the Transfer Complete screen). Records
// the header promised but the file lacks are not invented: the Transfer Complete screen says how
// many were missing.
#pragma once

#include <memory>
#include <string>

#include "import/import_format.h"
#include "import/record_text.h"
#include "import/source_file.h"

namespace kv::import {

class Dbase2Import final : public ImportFormat {
 public:
  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  ScreenEnd select_source(ImportProgram& p) override;
  ScreenEnd options(ImportProgram& p) override;
  std::string proposed_database_name(const ImportProgram& p) const override;
  bool database_allowed(const ImportProgram& p, const common::DirectoryDialog& d) const override;
  void set_defaults(ImportProgram& p) override;
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

 private:
  std::unique_ptr<DosSource> source_;
  bool examined_ = false;  // the field table came from this file: a step back leads to the file list
};

// The database name proposed for a source file named `base` (without extension) in the data
// directory, so that the database's file is never the source.
std::string name_beside_source(const std::string& base);

// The ValueText of a row for a field text of a dBase II record; `losses` counts the texts of a
// date field that are no calendar date.
void set_dbase2_value(FieldRow& row, const std::string& text, int current_year, ValueLosses* losses);

}  // namespace kv::import
