// "Character Separated ASCII File": the import of delimited ASCII files. The screens and steps are
// the import framework's; this format supplies its settings screen, the examining pass and the
// transfer, and drives the delimited codec (formats/delimited_reader.h) over the source file.
//
// Settings (AsciiImportSettings), set when a file has been chosen: field separator ",", examine
// Y, field names Y, decimals 2 (0..14), returns/linefeeds Y, 10 fields a record (1..128), record
// separator carriage return. A field separator that is a carriage return reads the file as random
// records, whatever the returns/linefeeds setting says.
//
// Transfer: each row after the name row is one record, numbered from 1; "N" texts are cleaned
// (CleanNumber), "D" texts read as dates (an empty or unreadable date is empty). A source with more
// data rows than record numbers (65,535) stops after the last one with a message on the transfer
// screen; every record written stays.
#pragma once

#include <memory>

#include "formats/delimited_reader.h"
#include "import/import_sequence.h"
#include "import/source_file.h"

namespace kv::import {

class DelimitedImport final : public ImportFormat {
 public:
  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  void source_chosen(ImportProgram& p) override;
  ScreenEnd options(ImportProgram& p) override;
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

  // How the codec reads the source with the program's options.
  static formats::DelimitedSettings reader_settings(const ImportOptionValues& options);

 private:
  std::unique_ptr<TextSource> source_;
};

// The row's ValueText for a source text: cleaned numbers, stored dates (empty when the text is
// empty or no calendar date, which `losses` counts), other texts as they are.
void set_value_text(FieldRow& row, const std::string& text, int current_year, ValueLosses* losses = nullptr);

}  // namespace kv::import
