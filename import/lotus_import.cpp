// The Lotus worksheet import; see lotus_import.h.
#include "import/lotus_import.h"

#include <algorithm>
#include <string>

#include "common/basic_numbers.h"
#include "common/description_file.h"
#include "common/disk_prompts.h"
#include "common/letter_menu.h"
#include "common/prompts.h"
#include "formats/lotus_layout.h"
#include "import/import_exits.h"
#include "import/options_screen.h"
#include "import/progress_screens.h"

namespace kv::import {
namespace {

// Imports a worksheet in separate passes over the file: one for its dimensions, an optional one
// for field names and suggested types, and one that copies the cells. The object carries the
// dimensions from the examination to the transfer, and the open source from open_for_transfer to
// transfer, so those calls must come in that order. The codec reports rows, names and values
// through callbacks that write to the screen, the field table or the target database. A fault in
// any pass ends in the worksheet error screen, which never returns.
constexpr int kMenuFirstRow = 6;
constexpr int kMenuRowStep = 2;
constexpr int kMenuColumn = 24;
constexpr int kMenuBarWidth = 27;
constexpr int kErrorRow = 10;
constexpr int kErrorCol = 10;
constexpr int kOffsetCol = 20;
constexpr int kErrorPromptRow = 14;

// The year of DOS's date ("MM-DD-YYYY"), for dates read without one.
int dos_year(ImportProgram& p) { return static_cast<int>(common::val(common::dos_date_text(p.pc).substr(6))); }

// The version menu; false after Esc.
bool choose_version(ImportProgram& p) {
  common::open_screen(p.screen(), "L o t u s   I m p o r t   M e n u");
  common::LetterMenu menu;
  menu.first_row = kMenuFirstRow;
  menu.row_step = kMenuRowStep;
  menu.column = kMenuColumn;
  menu.bar_width = kMenuBarWidth;
  for (const formats::LotusVersion& v : formats::kLotusVersions) {
    menu.entries.push_back({v.letter, std::string(v.menu_line), ""});
  }
  const int chosen = common::letter_menu(p.console, menu);
  if (chosen == 0) return false;
  // Set before the file dialog runs, which follows this menu. Choice 1 is version entry 0, since 0
  // stands for Esc.
  p.state.SourceExtension = std::string(formats::kLotusVersions[static_cast<size_t>(chosen - 1)].extension);
  return true;
}

std::vector<OptionRow> option_rows(ImportOptionValues& o) {
  using K = OptionKind;
  // The rows hold pointers into the option values, so an accepted answer changes them directly and
  // the values must outlive the rows.
  return {
      {"File has fieldnames        [Y/N] : ", "Specify if first row of spreadsheet contains fieldnames", K::kYesNo,
       &o.HasFieldNames},
      {"Examine file for defaults  [Y/N] : ",
       "Specify if file should be examined to suggest default field types and lengths", K::kYesNo, &o.ExamineFile},
      {"Default decimal places   [0..14] : ", "Enter default number of decimal places for Numeric fields", K::kNumber,
       &o.DefaultDecimals, nullptr, 2, 0, kMaxDecimals},
  };
}

}  // namespace

std::vector<formats::LotusColumn> lotus_columns(const FieldTable& table) {
  std::vector<formats::LotusColumn> columns;
  // Field table rows count from 1 and the vector from 0, so row 1 becomes element 0.
  for (int n = 1; n <= table.FieldCount; ++n) {
    const FieldRow& row = table.row(n);
    columns.push_back({static_cast<char>(row.FieldType), row.FieldWidth, row.Decimals});
  }
  return columns;
}

void ShowWorksheetError(ImportProgram& p, const formats::LotusPassEnd& end) {
  common::Screen& s = p.screen();
  s.clear_screen();
  // Files are closed before the wait for Enter, so the source is released even though the caller's
  // source object has not been destroyed yet.
  common::close_all_files(p.exits);
  s.at(kErrorRow, kErrorCol);
  s.print_in(common::Colour::kBright, 3,
             std::string(formats::LotusFaultReason(end.fault)) + " Error in Worksheet file.");
  s.at(kErrorRow + 1, kOffsetCol);
  s.print_in(common::Colour::kNormal, 1, "[offset:" + common::number_text(end.block_position) + "]");
  s.at(kErrorPromptRow, kErrorCol);
  common::press_enter(p.console);
  ReturnToMainMenu(p);
}

void LotusImport::set_up(ImportProgram& p) {
  p.state.SettingsCode = "S2";
  p.state.SettingsTitle = " L o t u s   W o r k s h e e t   I m p o r t   S e t t i n g s ";
  p.state.SettingsDescription.clear();
  ImportOptionValues& o = p.options();
  o = ImportOptionValues{};  // a settings file keeps only the values of this format
  o.HasFieldNames = 1;
  o.ExamineFile = 1;
  o.DefaultDecimals = 2;
}

SourceDialogText LotusImport::dialog_text() const {
  return {" W o r k s h e e t   F i l e   S e l e c t i o n ", "W o r k s h e e t   F i l e s", "Lotus"};
}

ScreenEnd LotusImport::select_source(ImportProgram& p) {
  for (;;) {
    if (!choose_version(p)) return ScreenEnd::kBack;
    // A file that cannot be opened brings the file dialog back. Esc in that dialog ends only this
    // inner loop and shows the version menu again, and Esc there leaves the step.
    while (SelectSourceFile(p, dialog_text()) == ScreenEnd::kContinue) {
      if (OpenSource(p)) return ScreenEnd::kContinue;  // there; closed again at once
    }
  }
}

ScreenEnd LotusImport::options(ImportProgram& p) {
  return ShowOptionsScreen(p, "L o t u s    W o r k s h e e t", option_rows(p.options()));
}

bool LotusImport::examine(ImportProgram& p) {
  const std::unique_ptr<DosSource> source = OpenSource(p);
  // False sends run_import back to the source step. The source is local here, so it is closed when
  // the examination ends and the transfer opens it anew.
  if (!source) return false;
  const formats::LotusScan scan = formats::ScanDimensions(*source);
  // The error screen does not return, so the dimensions below are stored only from a scan that
  // succeeded.
  if (!scan.end.ok()) ShowWorksheetError(p, scan.end);
  dimensions_ = scan.dimensions;
  const ImportOptionValues& o = p.options();
  const bool names = o.HasFieldNames != 0;
  FieldTable& t = p.table();
  // Only the field count is capped; dimensions_.columns keeps the real width. A sheet of 130
  // columns gives 128 fields, and the transfer can still tell that two were left out.
  t.FieldCount = std::min(dimensions_.columns, kMaxFields);
  // The row of names is no record: 100 rows with names leave 99. An empty sheet would give -1,
  // which the clamp below turns into a record count of 0. The reduced figure is also the bound
  // handed to the transfer.
  dimensions_.rows -= names ? 1 : 0;
  p.shared.record_count = static_cast<uint16_t>(std::clamp<int>(dimensions_.rows, 0, kLastRecordNumber));
  // With neither names to read nor values to examine, the second pass is skipped and the table
  // keeps its default or loaded rows.
  if (o.ExamineFile == 0 && !names) return true;
  StartExamination(t, o.ExamineFile != 0);
  const std::vector<formats::LotusColumn> columns = lotus_columns(t);
  formats::LotusExamination pass;
  pass.has_field_names = names;
  pass.examine = o.ExamineFile != 0;
  pass.columns = columns;
  pass.current_year = dos_year(p);
  pass.progress = [&p](uint32_t row) { ShowProgress(p.screen(), row); };
  pass.name = [&t](int c, std::string_view name) { t.row(c).FieldName = std::string(name); };
  pass.note = [&t](int c, std::string_view value, bool is_text) { NoteExaminedValue(t, c, value, is_text); };
  const formats::LotusPassEnd end = formats::ExamineLotus(*source, pass);
  if (!end.ok()) ShowWorksheetError(p, end);
  return true;
}

bool LotusImport::open_for_transfer(ImportProgram& p) {
  // Kept in the object because transfer reads from it without a check; transfer may run only after
  // this returned true.
  source_ = OpenSource(p);
  return source_ != nullptr;
}

void LotusImport::transfer(ImportProgram& p) {
  // Built again from the field table rather than kept from the examination, because the user has
  // been through the field table screen since then.
  const std::vector<formats::LotusColumn> columns = lotus_columns(p.table());
  formats::LotusTransfer pass;
  pass.has_field_names = p.options().HasFieldNames != 0;
  pass.bounds = dimensions_;
  pass.columns = columns;
  pass.current_year = dos_year(p);
  pass.progress = [&p](uint32_t row) { ShowProgress(p.screen(), row); };
  pass.put = [&p](uint16_t r, int c, std::string_view value) { p.target.PutCell(r, c, value); };
  // Noted before the pass, so the note is in the report even if the pass meets a fault. For 130
  // columns it names columns 129 to 130.
  if (dimensions_.columns > kMaxFields) {
    p.report.note("Columns " + std::to_string(kMaxFields + 1) + " to " + std::to_string(dimensions_.columns) +
                  " were left out: a database holds no more than 128 fields.");
  }
  const formats::LotusPassEnd end = formats::TransferLotus(*source_, pass);
  // The rows are finished before the fault is looked at, since the error screen never comes back
  // and the rows read so far are to stay in the database.
  p.target.FinishRows();
  source_.reset();
  if (!end.ok()) ShowWorksheetError(p, end);
}

}  // namespace kv::import
