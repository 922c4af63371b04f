// The delimited ASCII import; see delimited_import.h.
#include "import/delimited_import.h"

#include <algorithm>

#include "common/date_number.h"
#include "common/description_file.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "formats/delimited_common.h"
#include "formats/text_lines.h"
#include "import/import_exits.h"
#include "import/options_screen.h"
#include "import/progress_screens.h"

namespace kv::import {
namespace {

// Imports character-separated text by reading the source twice: examine fills the field table that
// ImportProgram carries, and transfer then puts each row's texts into that table and writes it as
// a record. Both passes turn the options into codec settings through reader_settings, so they cut
// the file into the same rows and fields. examine opens a source of its own, while transfer reads
// the one that open_for_transfer leaves in source_ and releases it at the end. open_for_transfer
// must therefore have succeeded before transfer is called.
constexpr int kLimitRow = 10;

const std::string kNoText;

// The rows point into o, so o must outlive the screen that edits through them.
std::vector<OptionRow> option_rows(ImportOptionValues& o) {
  using K = OptionKind;
  return {
      {"Field separator                  : ",
       "Enter the character that separates fields; Prefix with ^ for Control Characters", K::kSeparator, nullptr,
       &o.FieldSeparator},
      {"Examine file for defaults  [Y/N] : ",
       "Specify if file should be examined to suggest default field types and lengths", K::kYesNo, &o.ExamineFile},
      {"File has fieldnames        [Y/N] : ", "Specify if first record of the file contains fieldnames", K::kYesNo,
       &o.HasFieldNames},
      {"Default decimal places   [0..14] : ", "Enter default number of decimal places for Numeric fields", K::kNumber,
       &o.DefaultDecimals, nullptr, 2, 0, kMaxDecimals},
      {"File has Returns/Linefeeds [Y/N] : ", "Specify if the file contains CR/LFs; Yes=Sequential, No=Random",
       K::kYesNo, &o.HasLineEnds},
      {"How many fields in a record      : ", "Enter the number of fields in each record", K::kNumber,
       &o.FieldsPerRecord, nullptr, 3, 1, kMaxFields},
      {"Record separator                 : ",
       "Enter the character that separates records; Prefix with ^ for Control Characters", K::kSeparator, nullptr,
       &o.RecordSeparator},
  };
}

// Copies what the examining pass found into the field table. Names are taken even when the columns
// were not examined. found.columns must have an entry for each table row, because the second loop
// indexes it by row.
void apply_examination(FieldTable& t, const formats::DelimitedExamination& found, bool examined) {
  // Names beyond the table's last row are dropped.
  const size_t named = std::min(found.names.size(), static_cast<size_t>(kMaxFields));
  for (size_t i = 0; i < named; ++i) t.rows[i].FieldName = found.names[i];
  if (!examined) return;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const formats::ColumnGuess& guess = found.columns[i];
    t.rows[i].FieldType = guess.type;
    t.rows[i].FieldWidth = static_cast<int16_t>(guess.width);
    t.rows[i].Decimals = static_cast<int16_t>(guess.decimals);
  }
}

void show_limit_message(ImportProgram& p) {
  p.target.Flush();  // what the message reports as imported is on disk, with its count
  common::Screen& s = p.screen();
  s.at(kLimitRow, 1);
  s.print_in(common::Colour::kBright, 3, "Only the first 65535 rows were imported: a database holds no more records.");
  s.at(kLimitRow + 2, 1);
  common::press_enter(p.console);
}

}  // namespace

void set_value_text(FieldRow& row, const std::string& text, int year, ValueLosses* losses) {
  if (row.FieldType == kTypeNumeric) {
    row.ValueText = formats::CleanNumber(text);
  } else if (row.FieldType != kTypeDate) {
    row.ValueText.assign(text);
  } else {
    row.ValueText = imported_date(text, year, losses);
  }
}

formats::DelimitedSettings DelimitedImport::reader_settings(const ImportOptionValues& o) {
  formats::DelimitedSettings settings;
  settings.field_separator = o.FieldSeparator;
  settings.record_separator = o.RecordSeparator;
  // A carriage return cannot both separate fields and end a row, so choosing it as field separator
  // turns line ends off, and records are then told apart by the number of fields.
  settings.has_line_ends = o.HasLineEnds != 0 && o.FieldSeparator != formats::kCarriageReturnSeparator;
  // Keeps the count inside the field table whatever the option holds: 0 becomes 1.
  settings.fields_per_record = std::clamp<int>(o.FieldsPerRecord, 1, kMaxFields);
  return settings;
}

void DelimitedImport::set_up(ImportProgram& p) {
  p.state.SettingsCode = "S6";
  p.state.SettingsTitle = "A S C I I   I m p o r t   S e t t i n g s";
  p.state.SourceExtension = "ASC";
}

SourceDialogText DelimitedImport::dialog_text() const {
  return {"A S C I I   F i l e   S e l e c t i o n ", "A S C I I   F i l e s", "ASCII"};
}

void DelimitedImport::source_chosen(ImportProgram& p) {
  ImportOptionValues& o = p.options();
  o.FieldSeparator = std::string(formats::kCommaSeparator);
  o.ExamineFile = 1;
  o.HasFieldNames = 1;
  o.DefaultDecimals = 2;
  o.HasLineEnds = 1;
  o.FieldsPerRecord = 10;
  o.RecordSeparator = std::string(formats::kCarriageReturnSeparator);
}

ScreenEnd DelimitedImport::options(ImportProgram& p) {
  return ShowOptionsScreen(p, "A S C I I", option_rows(p.options()));
}

bool DelimitedImport::examine(ImportProgram& p) {
  const ImportOptionValues& o = p.options();
  const formats::DelimitedSettings settings = reader_settings(o);
  FieldTable& t = p.table();
  const bool names = o.HasFieldNames != 0;
  const bool examining = o.ExamineFile != 0;
  // With neither names nor guesses wanted, nothing in the file is needed: the source is not
  // opened, the field count is the setting, and record_count stays as it was.
  if (!names && !examining) {
    t.FieldCount = settings.fields_per_record;
    return true;
  }
  const std::unique_ptr<TextSource> source = OpenTextSource(p);
  if (!source) return false;
  formats::ExamineRequest request{names, examining, [&p](uint32_t row) { ShowProgress(p.screen(), row); }};
  const formats::DelimitedExamination found = formats::examine_delimited(*source, settings, request);
  if (found.rows == 0) ShowEmptyFile(p);  // a table of no fields would be all there is to adjust
  apply_examination(t, found, examining);
  if (!settings.has_line_ends) {
    // Without line ends a record is as long as the setting says, so the widest row found does not
    // count.
    t.FieldCount = settings.fields_per_record;
  } else {
    // Examining replaces the count, but reading only names can do no more than raise it. With 10
    // fields in the table and a widest row of 8, examining gives 8 and names alone leave 10.
    t.FieldCount = examining ? found.widest_row : std::max(t.FieldCount, found.widest_row);
  }
  // The name row is no record. The test for rows keeps the unsigned subtraction from wrapping
  // round on an empty file.
  const uint32_t data_rows = found.rows - (names && found.rows > 0 ? 1 : 0);
  // Capped before the cast, since 65,536 would become 0 in 16 bits.
  p.shared.record_count = static_cast<uint16_t>(std::min<uint32_t>(data_rows, kLastRecordNumber));
  return true;
}

bool DelimitedImport::open_for_transfer(ImportProgram& p) {
  source_ = OpenTextSource(p);
  return source_ != nullptr;
}

void DelimitedImport::transfer(ImportProgram& p) {
  const ImportOptionValues& o = p.options();
  FieldTable& t = p.table();
  formats::DelimitedReader reader(*source_, reader_settings(o));
  const int year = current_year(p);
  const bool names = o.HasFieldNames != 0;
  uint32_t line = 0;
  uint32_t record = 0;
  bool limit_reached = false;
  while (!reader.at_end()) {
    const std::vector<formats::DelimitedField>& row = reader.next_row();
    ShowProgress(p.screen(), ++line);
    // The name row moves line on but not record, so the first data row becomes record 1.
    if (line == 1 && names) continue;
    // Tested after a further row has been read but before it is written. A file of exactly 65,535
    // data rows thus ends without the message, and record never passes what 16 bits hold.
    if (record == kLastRecordNumber) {
      limit_reached = true;
      break;
    }
    for (int n = 1; n <= t.FieldCount; ++n) {
      FieldRow& r = t.row(n);
      // A field left out still uses up its position, so the fields after it keep their own
      // columns.
      if (r.ImportFlag != 1) continue;
      // A row shorter than the table gives an empty text for each missing field; otherwise the
      // value of the record before would be written again.
      const std::string& text = static_cast<size_t>(n) <= row.size() ? row[static_cast<size_t>(n - 1)].text : kNoText;
      set_value_text(r, text, year, &p.target.losses());
    }
    p.target.WriteRow(static_cast<uint16_t>(++record));
  }
  p.target.losses().rows_cut_short += reader.rows_cut();
  // Must come before the reset, as the count of replaced characters is kept by the source.
  note_replaced_characters(p.report, source_->replaced());
  source_.reset();
  if (limit_reached) show_limit_message(p);
}

}  // namespace kv::import
