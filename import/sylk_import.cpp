// The SYLK import; see sylk_import.h.
#include "import/sylk_import.h"

#include <algorithm>
#include <cstdint>

#include "common/basic_errors.h"
#include "common/transfer_report.h"
#include "formats/text_lines.h"
#include "import/delimited_import.h"
#include "import/import_exits.h"
#include "import/options_screen.h"
#include "import/progress_screens.h"

namespace kv::import {
namespace {

constexpr int kRefusalColumn = 30;
constexpr int kLastMessageRow = 21;  // the Enter prompt two rows below stays above the rule

bool has_names(const ImportProgram& p) { return p.state.ImportOptions.HasFieldNames != 0; }
bool examining(const ImportProgram& p) { return p.state.ImportOptions.ExamineFile != 0; }

// The rows hold pointers to the fields of `o`, so answers go straight into the options, which must
// outlive the rows.
std::vector<OptionRow> option_rows(ImportOptionValues& o) {
  using K = OptionKind;
  return {
      {"File has fieldnames        [Y/N] : ", "Specify if first row of spreadsheet contains fieldnames", K::kYesNo,
       &o.HasFieldNames},
      {"Examine file for defaults  [Y/N] : ",
       "Specify if file should be examined to suggest default field types and lengths", K::kYesNo, &o.ExamineFile},
      {"Default decimal places   [0..14] : ", "Enter default number of decimal places for Numeric fields", K::kNumber,
       &o.DefaultDecimals, nullptr, 2, 0, kMaxDecimals},
  };
}

// The counter of lines read. A line is one cell, so the counter is written for every 16th line
// only (and for the last, by the caller): the figures between flash by too fast to be read, and
// writing each would take a good part of the reading time.
constexpr uint32_t kCountStep = 16;
void show_line_count(ImportProgram& p, uint32_t count) {
  if (count % kCountStep == 0) ShowProgress(p.screen(), count);
}

[[noreturn]] void refuse(ImportProgram& p) {
  common::Screen& s = p.screen();
  // The message goes one row below the cursor, but no lower than kLastMessageRow, whatever the
  // progress display has left on the screen.
  const int row = std::min(s.scr_row + 1, kLastMessageRow);
  s.at(row, kRefusalColumn);
  s.print_in(common::Colour::kBright, 3, p.state.SourceDrive + p.state.SourceName + " is not a valid SLK file");
  ShowFormatError(p, row);
}

}  // namespace

// Keeps for each column the most places that the whole part of a number needs, a minus sign
// included. In plain form "-0012.50" has the whole part "-0012"; without its zeros that is two
// digits, and the sign makes three. "0.5" has no digit left and counts as one.
void NumberWidths::note(int column, std::string_view number) {
  if (column < 1 || column > kMaxFields) return;
  std::string value;
  if (formats::CountDecimals(number) >= 0) {
    value = number;  // a plain number: its whole part as it stands, less leading zeros
  } else {
    try {
      value = formats::CleanNumber(number);
    } catch (const common::RuntimeError&) {
      return;  // beyond every range: stored as asterisks whatever the width
    }
  }
  std::string_view whole = std::string_view(value).substr(0, value.find('.'));
  // When only characters to be skipped are left, find_first_not_of gives npos; the minimum keeps
  // remove_prefix within the text, as going past its end is undefined.
  whole.remove_prefix(std::min(whole.find_first_not_of(" +"), whole.size()));
  const bool negative = !whole.empty() && whole[0] == '-';
  if (negative) whole.remove_prefix(1);
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  const int digits = std::max<int>(static_cast<int>(whole.size()), 1) + (negative ? 1 : 0);
  int& widest = whole_[static_cast<size_t>(column - 1)];
  widest = std::max(widest, digits);
}

// Widens numeric columns to fit the numbers noted and narrows none. A widest whole part of 5 with
// 2 decimals needs 5 + 3 = 8 places, the third being the point, so a width of 6 becomes 8. The
// result is capped at kMaxNumericWidth, and 0 marks a column without any number noted.
void NumberWidths::apply(FieldTable& table) const {
  for (int n = 1; n <= table.FieldCount; ++n) {
    FieldRow& r = table.row(n);
    if (r.FieldType != kTypeNumeric) continue;
    const int widest = whole_[static_cast<size_t>(n - 1)];
    if (widest == 0) continue;
    const int need = std::min(widest + (r.Decimals > 0 ? r.Decimals + 1 : 0), kMaxNumericWidth);
    if (need > r.FieldWidth) r.FieldWidth = static_cast<int16_t>(need);
  }
}

void SylkImport::set_up(ImportProgram& p) {
  p.state.SettingsCode = "S3";
  p.state.SettingsTitle = " M u l t i p l a n   S Y L K   I m p o r t   S e t t i n g s ";
  p.state.SourceExtension = "SLK";
}

SourceDialogText SylkImport::dialog_text() const {
  return {"M u l t i p l a n   S Y L K", "S Y L K   F i l e s", "SYLK"};
}

void SylkImport::source_chosen(ImportProgram& p) {
  ImportOptionValues& o = p.options();
  // These defaults are set anew for each chosen file, so the options of the file before do not
  // carry over.
  o.HasFieldNames = 1;
  o.DefaultDecimals = 2;
  o.ExamineFile = 1;
  source_ = OpenTextSource(p);  // kept for every pass of this file, each from its start
  bounds_ = source_ ? formats::ReadSylkBounds(*source_) : formats::SylkBounds{};
  // A source that did not open is not refused here, as OpenSource has already shown its message;
  // only a file that opened but yields no rows or no columns is.
  if (source_ && (bounds_.rows == 0 || bounds_.columns == 0)) refuse(p);
}

ScreenEnd SylkImport::options(ImportProgram& p) {
  return ShowOptionsScreen(p, "M u l t i p l a n   S Y L K", option_rows(p.options()));
}

// The last sheet row to read: the records and, with field names, the row above them. After examine
// has taken the name row off, a sheet of 11 rows gives 10 + 1 = 11. The sum is made in 64 bits so
// that it cannot wrap before it is capped.
uint32_t SylkImport::row_limit(const ImportProgram& p) const {
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{rows_} + (has_names(p) ? 1 : 0), UINT32_MAX));
}

void SylkImport::examine_cell(ImportProgram& p, const formats::SylkCell& cell) {
  FieldTable& t = p.table();
  const int column = static_cast<int>(cell.column);
  const bool is_text = cell.kind == formats::SylkValue::kText;
  std::string value = cell.value;
  // No record is stored yet during the examination, so the value a shared cell names cannot be
  // fetched. Blanks as long as the named column's present width stand for it, which lets its
  // length count. A reference outside the table or the rows leaves the cell's own value.
  if (cell.kind == formats::SylkValue::kShared) {
    const int64_t rr = cell.reference_row;
    const int64_t rc = cell.reference_column;
    if (rr == 0 && has_names(p) && rc > 0 && rc <= t.FieldCount) {
      value = t.row(static_cast<int>(rc)).FieldName;
    } else if (rr >= 1 && rr <= row_limit(p) && rc >= 1 && rc <= t.FieldCount) {
      value.assign(static_cast<size_t>(t.row(static_cast<int>(rc)).FieldWidth), ' ');
    }
  }
  const bool name_row = has_names(p) && cell.row == 1;
  if (name_row) {
    // An empty cell in the name row leaves the name the table already has.
    if (!value.empty()) t.row(column).FieldName = value;
  } else if (examining(p) && (!value.empty() || is_text)) {
    NoteExaminedValue(t, column, value, is_text);
    if (!is_text && cell.kind == formats::SylkValue::kNumber) numbers_.note(column, value);
  }
}

bool SylkImport::examine(ImportProgram& p) {
  FieldTable& t = p.table();
  // Loaded settings bring their own number of fields, which the size of the sheet must not
  // replace.
  if (!p.state.SettingsLoaded) t.FieldCount = static_cast<int>(std::min<uint32_t>(bounds_.columns, kMaxFields));
  rows_ = bounds_.rows;
  // With neither names nor examination wanted, the file is not read again; the row count from
  // source_chosen is enough.
  if (has_names(p) || examining(p)) {
    if (!source_) source_ = OpenTextSource(p);
    if (!source_) return false;
    StartExamination(t, examining(p));
    numbers_.clear();
    formats::SylkCellReader reader(*source_, {bounds_.columns, row_limit(p), 0});
    uint32_t count = 0;
    while (!reader.at_end()) {
      const formats::SylkLine& line = reader.next_line();
      if (line.end_record) break;
      show_line_count(p, ++count);
      const formats::SylkCell& cell = line.cell;
      // Cells to the right of the last field are passed over, as the table has no row for them.
      if (cell.kind == formats::SylkValue::kNone || static_cast<int>(cell.column) > t.FieldCount) continue;
      examine_cell(p, cell);
    }
    ShowProgress(p.screen(), count);
    // The name row is not a record: 11 sheet rows hold 10. This must wait until the reading is
    // done, because row_limit depends on rows_.
    if (has_names(p) && rows_ > 0) --rows_;
    // Done after the last cell, when the type, decimals and widest number of each column are
    // settled.
    if (examining(p)) numbers_.apply(t);
  }
  // Capped before the cast to 16 bits, which would turn 70,000 rows into 4,464.
  p.shared.record_count = static_cast<uint16_t>(std::min(rows_, kLastRecordNumber));
  return true;
}

bool SylkImport::open_for_transfer(ImportProgram& p) {
  // The source is normally still open from source_chosen or examine; it is opened again only when
  // it is gone, as after an earlier transfer.
  if (!source_) source_ = OpenTextSource(p);
  return source_ != nullptr;
}

// The value of the cell a shared value names, and whether it is in the stored form of its column.
bool SylkImport::shared_value(ImportProgram& p, const formats::SylkCell& cell, std::string& value) {
  FieldTable& t = p.table();
  const int64_t rr = cell.reference_row;
  const int64_t rc = cell.reference_column;
  value.clear();
  // Returning false with an empty value makes put_cell skip the cell; false with a value makes it
  // convert the value.
  if (rc < 1 || rc > t.FieldCount) return false;
  const FieldRow& named = t.row(static_cast<int>(rc));
  if (rr == 0 && has_names(p)) {
    value = named.FieldName;
    // A field name is plain text, not a value in stored form, so it still has to be converted for
    // the receiving column.
    return false;
  }
  if (rr < 1 || rr > row_limit(p)) return false;
  p.target.FinishRows();  // the row being assembled may be the one named
  // Only a record already written, in a column that is imported, can be read back. LastWritten is
  // asked after FinishRows so that it includes the row just completed.
  if (rr > p.target.LastWritten() || named.ImportFlag != 1) return false;
  p.target.ReadRowBack(static_cast<uint16_t>(rr));
  value = named.ValueText;
  return true;
}

void SylkImport::put_cell(ImportProgram& p, const formats::SylkCell& cell, int year) {
  FieldTable& t = p.table();
  const bool names = has_names(p);
  // The names were taken into the table by examine.
  if (names && cell.row == 1) return;
  const int column = static_cast<int>(cell.column);
  // With a name row, sheet row 5 is record 4.
  const uint32_t record = cell.row - (names ? 1 : 0);
  // Cells that do not fit are counted before their value is looked at, and transfer reports the
  // totals at the end.
  if (column > t.FieldCount) {
    ++cells_beyond_columns_;
    return;
  }
  if (record > kLastRecordNumber) {
    ++cells_beyond_records_;
    return;
  }
  bool stored = false;
  if (cell.kind == formats::SylkValue::kShared) {
    stored = shared_value(p, cell, shared_);
    // The stored form can be copied as it is only between fields of the same type; otherwise the
    // value read back goes through the conversion below.
    stored = stored && t.row(static_cast<int>(cell.reference_column)).FieldType == t.row(column).FieldType;
  }
  const std::string& value = cell.kind == formats::SylkValue::kShared ? shared_ : cell.value;
  if (value.empty()) return;
  if (stored) {
    p.target.PutCell(static_cast<uint16_t>(record), column, value);
    return;
  }
  // converted_ is a scratch row, so the conversion leaves the ValueText of the table's own row
  // alone. Losses in the conversion are counted with the target.
  converted_.FieldType = t.row(column).FieldType;
  set_value_text(converted_, value, year, &p.target.losses());
  p.target.PutCell(static_cast<uint16_t>(record), column, converted_.ValueText);
}

// Reads the file once and hands each cell to put_cell; open_for_transfer must have succeeded,
// since source_ is used without a test.
void SylkImport::transfer(ImportProgram& p) {
  const int year = current_year(p);
  formats::SylkCellReader reader(*source_, {bounds_.columns, row_limit(p), has_names(p) ? 1 : 0});
  cells_beyond_columns_ = 0;
  cells_beyond_records_ = 0;
  uint32_t count = 0;
  while (!reader.at_end()) {
    const formats::SylkLine& line = reader.next_line();
    if (line.empty) continue;
    show_line_count(p, ++count);
    if (line.end_record) break;
    if (line.cell.kind != formats::SylkValue::kNone) put_cell(p, line.cell, year);
  }
  ShowProgress(p.screen(), count);
  // The last row is still being assembled when the lines run out and must be finished here.
  p.target.FinishRows();
  // The count lives in the source, so it is read before the reset, which also closes the file.
  note_replaced_characters(p.report, source_->replaced());
  source_.reset();
  if (cells_beyond_columns_ > 0) {
    p.report.note(common::count_text(cells_beyond_columns_) + " cells beyond column " +
                  std::to_string(p.table().FieldCount) + " left out");
  }
  if (cells_beyond_records_ > 0)
    p.report.note(common::count_text(cells_beyond_records_) + " cells beyond record 65,535 left out");
}

}  // namespace kv::import
