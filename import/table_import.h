// "Table ASCII File": the import of files whose fields stand at fixed columns, one record per line
// or per fixed-length block. The screens and steps are the import framework's; this format adds its
// option screen (table_options.h), the column editor "Input Fields Adjustments"
// (table_input_fields.h), the name row and the transfer, and drives the table codec
// (formats/table_reader.h) over the source file.
//
// The steps of one import, as this format takes part in them:
//   source file -> options -> [default columns] -> Input Fields Adjustments -> names ->
//   Fields Adjust -> target database -> transfer
// Esc on Input Fields Adjustments goes back to the options, Esc on Fields Adjust back to Input
// Fields Adjustments (the columns as they were left).
//
// Default columns, when no settings file was loaded: rows 1 ... "How many fields in a record", each
// imported, named FIELD + n, of the default type, width and decimals, one after the other with the
// default spacing from column 1.
//
// Transfer: every data row is one record, numbered from 1, field i being the text at its columns
// (not trimmed); "N" texts are cleaned (CleanNumber), "D" texts read as dates (empty when they are
// none). A source with more rows than record numbers (65,535) stops after the last one, and the
// bytes at the end of a fixed-length file too few for a record are left; the Transfer Complete
// screen says so, as it says how many characters of a UTF-8 file code page 437 lacks. An empty
// source shows "Empty file !!!" and goes back to the main menu.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/table_columns.h"
#include "formats/table_reader.h"
#include "import/import_format.h"
#include "import/source_file.h"

namespace kv::import {

class TableImport final : public ImportFormat {
 public:
  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  void source_chosen(ImportProgram& p) override;
  ScreenEnd options(ImportProgram& p) override;
  void set_defaults(ImportProgram&) override {}  // the default columns come with the options
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

  // How the codec reads the source with the program's options.
  static formats::TableLayout layout(const ImportOptionValues& options);
  // The columns of rows 1 ... FieldCount.
  static std::vector<formats::TableColumn> columns(const FieldTable& table);
  // The default columns of the options.
  static void set_default_columns(FieldTable& table, const ImportOptionValues& options, int field_count);

 private:
  // The source as the codec reads it: text lines come through the character-set translation of
  // text files (UTF-8 files as code page 437); fixed-length records are bytes, whose positions a
  // translation would move. Opened `again` for the transfer, the file keeps the character set the
  // examination found, without a second look at all of it.
  std::unique_ptr<formats::ByteSource> open_source(ImportProgram& p, bool again);

  std::unique_ptr<formats::ByteSource> source_;
  TextSource* text_ = nullptr;    // source_, when it is a text source
  bool utf8_ = false;             // the examination found a UTF-8 file
  int16_t field_count_ = 6;       // "How many fields in a record"
  bool back_to_columns_ = false;  // the next options step starts at Input Fields Adjustments
};

}  // namespace kv::import
