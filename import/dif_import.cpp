// The DIF import; see dif_import.h.
#include "import/dif_import.h"

#include <algorithm>
#include <cstdint>

#include "common/basic_numbers.h"
#include "common/transfer_report.h"
#include "formats/text_lines.h"
#include "import/delimited_import.h"
#include "import/import_exits.h"
#include "import/options_screen.h"
#include "import/progress_screens.h"
#include "import/record_text.h"
#include "import/sylk_import.h"

namespace kv::import {
namespace {

// Imports a DIF file through several passes that share one open source, each with a new DifReader
// over it. source_chosen reads the header and settles vectors_, from which examine sizes the field
// table. The examination, label and size passes and the names tuple then refine the table in that
// order, so a later one overrides what an earlier one set. examine ends with reader_ standing at
// the first data tuple, and transfer goes on from there. examined_ and data_rows_ tell transfer
// how many tuples to expect.
constexpr int kErrorRow = 12;
constexpr int kErrorColumn = 10;
constexpr int16_t kUnsizedWidth = 10;

bool has_names(const ImportProgram& p) { return p.state.ImportOptions.HasFieldNames != 0; }

std::vector<OptionRow> option_rows(ImportOptionValues& o) {
  using K = OptionKind;
  return {
      {"File has field names       [Y/N] : ", "Specify if first row of spreadsheet contains fieldnames", K::kYesNo,
       &o.HasFieldNames},
      {"Examine file for defaults  [Y/N] : ",
       "Specify if file should be examined to suggest default field types and lengths", K::kYesNo, &o.ExamineFile},
      {"Default decimal places   [0..14] : ", "Enter default number of decimal places for Numeric fields", K::kNumber,
       &o.DefaultDecimals, nullptr, 2, 0, kMaxDecimals},
  };
}

// The passes call this without a return after it, so control must not come back: ShowFormatError
// has to leave the import.
[[noreturn]] void dif_fault(ImportProgram& p, int error, const std::string& last) {
  common::Screen& s = p.screen();
  s.error_beep();
  s.at(kErrorRow, kErrorColumn);
  s.print_in(common::Colour::kBright, 3, dif_error_line(p.state.SourceDrive, p.state.SourceName, error, last));
  ShowFormatError(p, kErrorRow);
}

// The ValueText of a field for the item of its vector (none when the tuple is shorter).
std::string value_for(const FieldRow& row, const formats::DifItem* item, int year, ValueLosses* losses) {
  if (item == nullptr) return {};
  const bool number = item->type == 0;
  switch (row.FieldType) {
    case kTypeNumeric:
      return number ? item->number : formats::CleanNumber(item->text);
    case kTypeDate:
      // A numeric item has no text to read as a date, so the field stays empty and no loss is
      // counted.
      return number ? std::string() : imported_date(item->text, year, losses);
    case kTypeLogical:
      // The number is compared as text: "0" gives "N", "1" or "-1" gives "Y".
      if (number) return item->number != "0" ? "Y" : "N";
      // Only the first character is kept, so "TRUE" is stored as "T"; an empty text stays empty.
      return item->text.substr(0, 1);
    default:
      return number ? item->number : item->text;
  }
}

// A vector number of a LABEL or SIZE item as a row of the field table, or 0 when it has none.
int table_row(int64_t vector) { return vector >= 1 && vector <= kMaxFields ? static_cast<int>(vector) : 0; }

}  // namespace

std::string dif_error_line(const std::string& drive, const std::string& name, int error, const std::string& last) {
  return drive + name + " is not a valid DIF file   {Err:" + common::number_text(error) + ":" + last + " }";
}

void DifImport::set_up(ImportProgram& p) {
  p.state.SettingsCode = "S5";
  p.state.SettingsTitle = " D I F  --  I m p o r t   S e t t i n g s ";
  p.state.SourceExtension = "DIF";
}

SourceDialogText DifImport::dialog_text() const { return {"D I F    S e l e c t i o n ", "D I F   F i l e s", "DIF"}; }

void DifImport::source_chosen(ImportProgram& p) {
  ImportOptionValues& o = p.options();
  o.HasFieldNames = 1;
  o.ExamineFile = 1;
  o.DefaultDecimals = 2;
  std::optional<formats::DifReader> reader;
  // The reader works on source_, so it is dropped before the source is.
  reader_.reset();
  // open_at_data reuses a source that is already open, so without this reset a newly chosen file
  // would be read from the one chosen before.
  source_.reset();
  vectors_ = 0;
  if (!open_at_data(p, reader)) return;
  vectors_ = header_.vectors;
  if (!header_.has_vectors) {
    std::vector<formats::DifItem> items;
    // If no tuple comes first, vectors_ keeps the header's value and no fault is raised here.
    if (reader->NextTuple(items) == formats::DifTupleStart::kTuple)
      vectors_ = static_cast<int64_t>(reader->tuple_width());
  }
}

ScreenEnd DifImport::options(ImportProgram& p) {
  return ShowOptionsScreen(p, "D I F   F i l e", option_rows(p.options()));
}

bool DifImport::open_at_data(ImportProgram& p, std::optional<formats::DifReader>& reader) {
  if (!source_) source_ = OpenTextSource(p);  // kept for every pass of this file, each from its start
  if (!source_) return false;
  reader.emplace(*source_);
  // header_ is filled anew on each call, so it describes the file as last read.
  if (const int error = reader->ReadHeader(header_)) dif_fault(p, error, reader->last_text());
  return true;
}

bool DifImport::examination_pass(ImportProgram& p) {
  std::optional<formats::DifReader> reader;
  if (!open_at_data(p, reader)) return false;
  FieldTable& t = p.table();
  StartExamination(t, true);
  // Widths noted in an earlier run must not flow into this one.
  numbers_.clear();
  std::vector<formats::DifItem> items;
  uint32_t tuples = 0;
  size_t widest = 0;
  for (;;) {
    const formats::DifTupleStart start = reader->NextTuple(items);
    // The end of the file is accepted here like EOD. transfer accepts only EOD, but after an
    // examination it stops at the counted tuples and does not read on to the missing mark.
    if (start == formats::DifTupleStart::kEnd || start == formats::DifTupleStart::kEndOfFile) break;
    if (start != formats::DifTupleStart::kTuple) dif_fault(p, formats::dif_error::kExaminedTuple, reader->last_text());
    ShowProgress(p.screen(), ++tuples);
    // Measured before the names tuple is skipped, so a column that has only a name still counts.
    widest = std::max(widest, reader->tuple_width());
    if (tuples == 1 && has_names(p)) continue;
    for (size_t i = 0; i < items.size() && static_cast<int>(i) < t.FieldCount; ++i) {
      const formats::DifItem& item = items[i];
      const bool text = item.type != 0;
      NoteExaminedValue(t, static_cast<int>(i) + 1, text ? item.text : item.number, text);
      if (!text) numbers_.note(static_cast<int>(i) + 1, item.number);
    }
  }
  // Loaded settings keep their own field count. Otherwise the count can only shrink: 100 vectors
  // with a widest tuple of 5 give 5, while 3 vectors with a widest tuple of 5 stay at 3. A file
  // without tuples leaves the count alone.
  if (!p.state.SettingsLoaded && widest > 0)
    t.FieldCount = std::min(t.FieldCount, static_cast<int>(std::min<size_t>(widest, kMaxFields)));
  numbers_.apply(t);
  examined_ = true;
  // Still includes the names tuple; examine takes it off once the names are read.
  data_rows_ = tuples;
  return true;
}

bool DifImport::label_pass(ImportProgram& p) {
  if (!source_) source_ = OpenTextSource(p);
  if (!source_) return false;
  formats::DifReader reader(*source_);
  std::vector<formats::DifVectorItem> labels;
  if (const int error = reader.ReadLabels(vectors_, labels)) dif_fault(p, error, reader.last_text());
  for (const formats::DifVectorItem& label : labels) {
    // A label for vector 0, or for one beyond the table, gets row 0 and is passed over.
    if (const int row = table_row(label.vector)) p.table().row(row).FieldName = formats::CleanName(label.text);
  }
  return true;
}

bool DifImport::size_pass(ImportProgram& p) {
  if (!source_) source_ = OpenTextSource(p);
  if (!source_) return false;
  FieldTable& t = p.table();
  // Every row is reset, so the widths guessed by the examination do not survive when the file has
  // sizes.
  for (FieldRow& r : t.rows) r.FieldWidth = kUnsizedWidth;
  formats::DifReader reader(*source_);
  std::vector<formats::DifVectorItem> sizes;
  if (const int error = reader.ReadSizes(vectors_, sizes)) dif_fault(p, error, reader.last_text());
  for (const formats::DifVectorItem& size : sizes) {
    // The cap is applied in 64 bits, before the cast to 16 bits could change a large size.
    if (const int row = table_row(size.vector))
      t.row(row).FieldWidth = static_cast<int16_t>(std::min<int64_t>(size.value, kMaxFieldWidth));
  }
  return true;
}

// Takes the next tuple from reader_ as field names, which leaves the reader at the first record. A
// file said to have names must have at least this one tuple; EOD in its place is a fault.
void DifImport::read_names(ImportProgram& p) {
  std::vector<formats::DifItem> items;
  if (reader_->NextTuple(items) != formats::DifTupleStart::kTuple)
    dif_fault(p, formats::dif_error::kNamesTuple, reader_->last_text());
  FieldTable& t = p.table();
  for (size_t i = 0; i < items.size() && static_cast<int>(i) < t.FieldCount; ++i) {
    // A numeric item, or a text that cleans to nothing, leaves the name the field already has,
    // such as one from a label.
    if (items[i].type == 0) continue;
    std::string name = formats::CleanName(items[i].text);
    if (!name.empty()) t.rows[i].FieldName = std::move(name);
  }
}

bool DifImport::examine(ImportProgram& p) {
  FieldTable& t = p.table();
  if (!p.state.SettingsLoaded) t.FieldCount = static_cast<int>(std::clamp<int64_t>(vectors_, 0, kMaxFields));
  // Cleared first, so that a repeated run with examining switched off does not limit the transfer
  // to an old count.
  examined_ = false;
  data_rows_ = 0;
  reader_.reset();
  if (p.options().ExamineFile != 0 && !examination_pass(p)) return false;
  if (header_.has_labels && !label_pass(p)) return false;
  if (header_.has_sizes && !size_pass(p)) return false;
  ShowExamining(p.screen());
  // Comes after the other passes because they all move through the same source; a reader opened
  // earlier would have lost its place.
  if (!open_at_data(p, reader_)) return false;
  if (has_names(p)) {
    read_names(p);
    // The count is 0 when the file was not examined, and going below that would wrap the unsigned
    // value round.
    if (data_rows_ > 0) --data_rows_;
  }
  p.shared.record_count = static_cast<uint16_t>(std::min(data_rows_, kLastRecordNumber));
  return true;
}

// A reader left by examine is used where it stands, past any names tuple, so nothing else may read
// from source_ between the two calls.
bool DifImport::open_for_transfer(ImportProgram& p) { return reader_.has_value() || open_at_data(p, reader_); }

void DifImport::transfer(ImportProgram& p) {
  const int year = current_year(p);
  FieldTable& t = p.table();
  // Without an examination there is no count to stop at; the loop then ends at EOD or at the
  // record limit, long before row could overflow.
  const uint32_t limit = examined_ ? data_rows_ : UINT32_MAX;
  std::vector<formats::DifItem> items;
  uint32_t row = 1;
  for (; row <= limit; ++row) {
    const formats::DifTupleStart start = reader_->NextTuple(items);
    if (start == formats::DifTupleStart::kEnd) break;
    if (start != formats::DifTupleStart::kTuple) dif_fault(p, formats::dif_error::kDataTuple, reader_->last_text());
    // Tested after the tuple has been read, so the note appears only when a tuple 65,536 really
    // exists.
    if (row > kLastRecordNumber) {
      p.report.note("Tuples beyond record 65,535 left out");
      break;
    }
    ShowProgress(p.screen(), row);
    for (int n = 1; n <= t.FieldCount; ++n) {
      FieldRow& r = t.row(n);
      if (r.ImportFlag != 1) continue;
      // A null item gives an empty value, which clears what the previous record left in the row.
      const formats::DifItem* item =
          static_cast<size_t>(n) <= items.size() ? &items[static_cast<size_t>(n) - 1] : nullptr;
      r.ValueText = value_for(r, item, year, &p.target.losses());
    }
    p.target.WriteRow(static_cast<uint16_t>(row));
  }
  reader_.reset();
  note_replaced_characters(p.report, source_->replaced());
  source_.reset();
}

}  // namespace kv::import
