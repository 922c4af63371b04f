// "VisiCalc / DIF file": the import of DIF files. The screens and steps are the import framework's;
// this format supplies the header pass, its option screen, the examination, label and size passes,
// the names tuple and the transfer, and drives the DIF codec (formats/dif_reader.h).
//
// Options (set when a file has been chosen): field names Y, examine Y, decimals 2 (0..14).
//
// Passes, each from the start of the file:
//   header       when the file is chosen: VECTORS (the field count; without it, the items of the
//                first tuple), LABEL and SIZE present
//   examination  the tuples up to EOD: type and width guesses; the field count becomes the widest
//                tuple's when that is narrower than VECTORS says (SheetJS and Excel write the
//                tuple count there)
//   label        names from the LABEL items
//   size         widths from the SIZE items, every other column 10
//   transfer     the header again, the names tuple when the file has names, then one record per
//                tuple up to EOD (or as many as the examination counted)
// Every structural fault ends the import with the reader's error number on row 12:
//   A:SALES.DIF is not a valid DIF file   {Err: 2:VECTORS }
// and ShowFormatError; the records written before it stay in the new database.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "formats/dif_reader.h"
#include "import/import_format.h"
#include "import/source_file.h"
#include "import/sylk_import.h"

namespace kv::import {

class DifImport final : public ImportFormat {
 public:
  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  void source_chosen(ImportProgram& p) override;
  ScreenEnd options(ImportProgram& p) override;
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

 private:
  // `reader` over the source, from its start, with the header read; false when the source could
  // not be opened.
  bool open_at_data(ImportProgram& p, std::optional<formats::DifReader>& reader);
  bool examination_pass(ImportProgram& p);
  bool label_pass(ImportProgram& p);
  bool size_pass(ImportProgram& p);
  void read_names(ImportProgram& p);

  NumberWidths numbers_;
  formats::DifHeader header_;
  int64_t vectors_ = 0;     // the field count the header gives (or the first tuple)
  uint32_t data_rows_ = 0;  // tuples the examination counted, the names tuple not included
  bool examined_ = false;
  std::unique_ptr<TextSource> source_;        // the file, open from its choice to the transfer
  std::optional<formats::DifReader> reader_;  // over source_, at the first data tuple
};

// The error line of a DIF file that breaks the format.
std::string dif_error_line(const std::string& drive, const std::string& name, int error, const std::string& last);

}  // namespace kv::import
