// "Lotus 1-2-3 / Symphony Worksheet": the import of 1-2-3 (WKS, WK1) and Symphony (WRK, WR1)
// worksheets. The screens and steps are the import framework's; this format adds its version menu
// in front of the source file dialog, its option screen, and drives the worksheet codec
// (formats/lotus_passes.h) through its three passes over the source file.
//
// Steps of one import:
//   1. Version menu "L o t u s   I m p o r t   M e n u" (A..D), which sets the source extension; Esc
//      goes back to the import menu. The source file dialog follows; Esc there goes back to the
//      version menu. The chosen file is opened once to prove it is there.
//   2. Options "L o t u s    W o r k s h e e t": field names Y, examine Y, decimals 2 (0..14);
//      settings files "S2". Esc goes back to the version menu.
//   3. Dimension pass: `FieldCount` and `RowCount` (one row less with field names); then, with field
//      names or examining, the examination pass over the cells of the first 128 columns.
//   4. Transfer pass: every cell through the row collector of the new database.
// A fault of the worksheet (no dimensions, a cell outside them, a record cut short or too short)
// shows the worksheet error screen: the reason followed by " Error in Worksheet file." on row 10,
// "[offset: n]" with the block position on row 11, "Press Enter to Continue" on row 14; then the
// main menu. Rows written before the fault stay in the new database.
#pragma once

#include <memory>

#include "formats/lotus_passes.h"
#include "import/import_format.h"
#include "import/source_file.h"

namespace kv::import {

class LotusImport final : public ImportFormat {
 public:
  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  ScreenEnd select_source(ImportProgram& p) override;
  ScreenEnd options(ImportProgram& p) override;
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

 private:
  std::unique_ptr<DosSource> source_;
  formats::LotusDimensions dimensions_;
};

// The worksheet error screen and the way back to the main menu.
[[noreturn]] void ShowWorksheetError(ImportProgram& p, const formats::LotusPassEnd& end);

// The codec's view of field table rows 1..FieldCount.
std::vector<formats::LotusColumn> lotus_columns(const FieldTable& table);

}  // namespace kv::import
