// "SYLK (Multiplan) file": the import of SYLK files. The screens and steps are the import
// framework's; this format supplies the dimension pass, its option screen, the examining pass and
// the transfer, and drives the SYLK codec (formats/sylk_reader.h) over the source file.
//
// Options (set when a file has been chosen): field names Y, examine Y, decimals 2 (0..14).
//
// Passes over the file:
//   dimension   when the file is chosen: the bounds (rows, columns) of the "B" record, or of the
//               largest cell when the file has none; a file without either is refused
//   examine     the name row (when the file has names) and the type and width guesses
//   transfer    the cells through the row collector, row 1 left out when it holds the names
// Cells in columns beyond the field table (a file of more than 128 columns) are left out, and so
// are rows beyond the last record number; the Transfer Complete screen counts them. A shared value
// is the value of the cell it names: in the transfer, as that cell was stored (a cell named before
// it was written gives an empty value).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/sylk_reader.h"
#include "import/import_format.h"
#include "import/source_file.h"

namespace kv::import {

// The widths numeric columns need: the widest whole part of the numbers each column received, so
// that every number fits with the column's decimals (the examined width counts only the texts).
class NumberWidths {
 public:
  void clear() { whole_.fill(0); }
  void note(int column, std::string_view number);
  // Every "N" row of 1..FieldCount widened to its widest whole part, a point and its decimals, at
  // most 19 characters.
  void apply(FieldTable& table) const;

 private:
  std::array<int, kMaxFields> whole_{};
};

class SylkImport final : public ImportFormat {
 public:
  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  void source_chosen(ImportProgram& p) override;
  ScreenEnd options(ImportProgram& p) override;
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

 private:
  // The row limit of the cell reader: the rows, and the name row when the file has names.
  uint32_t row_limit(const ImportProgram& p) const;
  void examine_cell(ImportProgram& p, const formats::SylkCell& cell);
  bool shared_value(ImportProgram& p, const formats::SylkCell& cell, std::string& value);
  void put_cell(ImportProgram& p, const formats::SylkCell& cell, int year);

  NumberWidths numbers_;
  formats::SylkBounds bounds_;
  uint32_t rows_ = 0;  // RowCount: the data rows as far as the file says
  std::unique_ptr<TextSource> source_;
  std::string shared_;  // the value a shared value names
  FieldRow converted_;  // a cell's value converted by its column's type
  int64_t cells_beyond_columns_ = 0;
  int64_t cells_beyond_records_ = 0;
};

}  // namespace kv::import
