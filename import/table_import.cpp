// The table import; see table_import.h.
#include "import/table_import.h"

#include <algorithm>
#include <string>

#include "common/basic_numbers.h"
#include "common/description_file.h"
#include "common/prompts.h"
#include "import/delimited_import.h"
#include "import/import_exits.h"
#include "import/progress_screens.h"
#include "import/table_input_fields.h"
#include "import/table_options.h"

namespace kv::import {
namespace {

// Turns a file of fixed columns into database records in stages that share the field table. The
// options step lays out start columns and widths, the examining pass takes names and field widths
// from them, and the transfer cuts each line at those columns and writes it. The source is opened
// twice, once to examine and once to transfer. The second opening reuses the character set found
// by the first, so examine must run before open_for_transfer, and that before transfer.
constexpr int kDefaultRecordLength = 80;

// Tries to read one byte, then rewinds, so that the caller's reader still starts at the first
// byte. A file of one byte counts as not empty.
bool source_is_empty(formats::ByteSource& source) {
  char probe = 0;
  const bool empty = source.read(std::span<char>(&probe, 1)) == 0;
  source.rewind();
  return empty;
}

}  // namespace

formats::TableLayout TableImport::layout(const ImportOptionValues& o) {
  formats::TableLayout l;
  l.has_line_ends = o.HasLineEnds != 0;
  l.record_length = o.RecordLength;
  l.has_field_names = o.HasFieldNames != 0;
  return l;
}

std::vector<formats::TableColumn> TableImport::columns(const FieldTable& t) {
  std::vector<formats::TableColumn> out;
  // Rows that are not imported are included too, so element n - 1 belongs to table row n. The
  // transfer relies on this when it indexes the split fields.
  for (int n = 1; n <= t.FieldCount; ++n) out.push_back({t.row(n).StartColumn, t.row(n).InputWidth});
  return out;
}

void TableImport::set_default_columns(FieldTable& t, const ImportOptionValues& o, int field_count) {
  t.FieldCount = std::clamp(field_count, 1, kMaxFields);
  for (int n = 1; n <= t.FieldCount; ++n) {
    FieldRow& r = t.row(n);
    r.ImportFlag = 1;
    r.FieldName = default_field_name(n);
    r.FieldType = o.DefaultTypeCode;
    r.InputWidth = o.DefaultWidth;
    r.FieldWidth = o.DefaultWidth;
    r.Decimals = o.DefaultDecimals;
  }
  t.row(1).StartColumn = 1;
  // Row 1 must have its start column and every row its width before this call, since the later
  // starts follow from them. With width 10 and spacing 2 the fields start at 1, 13, 25.
  RetabRows(t, 1, o.DefaultSpacing);
}

std::unique_ptr<formats::ByteSource> TableImport::open_source(ImportProgram& p, bool again) {
  // text_ does not own the source it points to, so it is cleared before a new one is opened. For
  // fixed-length records it stays null, and the transfer then has no replaced characters to
  // report.
  text_ = nullptr;
  if (p.options().HasLineEnds == 0) return OpenSource(p);
  std::unique_ptr<TextSource> text;
  if (!again) {
    text = OpenTextSource(p);
    // Kept for the second opening, which wraps the plain file with this answer instead of
    // detecting the character set again.
    utf8_ = text && text->utf8();
  } else if (std::unique_ptr<DosSource> file = OpenSource(p)) {
    text = std::make_unique<TextSource>(std::move(file), utf8_);
  }
  text_ = text.get();
  return text;
}

void TableImport::set_up(ImportProgram& p) {
  p.state.SettingsCode = "S7";
  p.state.SettingsTitle = " T a b l e   F i l e  --  I m p o r t   S e t t i n g s ";
  p.state.SourceExtension = "TBL";
}

SourceDialogText TableImport::dialog_text() const {
  return {"T a b l e   F i l e   S e l e c t i o n ", "T a b l e   F i l e s", "Table"};
}

void TableImport::source_chosen(ImportProgram& p) {
  ImportOptionValues& o = p.options();
  o.HasFieldNames = 1;
  o.DefaultTypeCode = kTypeCharacter;
  o.DefaultWidth = 10;
  o.DefaultSpacing = 0;
  o.DefaultDecimals = 2;
  o.HasLineEnds = 1;
  o.RecordLength = kDefaultRecordLength;
  field_count_ = 6;
  p.state.SettingsDescription.clear();
  back_to_columns_ = false;
}

ScreenEnd TableImport::options(ImportProgram& p) {
  // After a visit to the column editor that ended in Continue, a return to this step opens the
  // editor directly and keeps the edited columns. Esc there clears at_columns, so the loop shows
  // the options again.
  bool at_columns = back_to_columns_;
  for (;;) {
    if (!at_columns) {
      const ScreenEnd end = ShowTableOptions(p, field_count_);
      if (end == ScreenEnd::kBack) return ScreenEnd::kBack;
      if (end == ScreenEnd::kSettingsLoaded) field_count_ = static_cast<int16_t>(p.table().FieldCount);
      // Loaded settings bring their own columns, which new defaults would overwrite. In that case
      // the field count alone is taken from the option: 12 loaded rows and an answer of 8 leave
      // rows 1 to 8 in use.
      if (!p.state.SettingsLoaded) set_default_columns(p.table(), p.options(), field_count_);
      p.table().FieldCount = std::clamp<int>(field_count_, 1, kMaxFields);
    }
    const ImportOptionValues& o = p.options();
    const InputFieldRules rules{o.DefaultSpacing, o.HasLineEnds != 0 ? formats::kSequentialRecords : o.RecordLength};
    if (AdjustInputFields(p, rules) == ScreenEnd::kContinue) {
      back_to_columns_ = true;
      return ScreenEnd::kContinue;
    }
    at_columns = false;
  }
}

bool TableImport::examine(ImportProgram& p) {
  std::unique_ptr<formats::ByteSource> source = open_source(p, false);
  if (!source) return false;
  if (source_is_empty(*source)) {
    source.reset();
    ShowEmptyFile(p);
  }
  FieldTable& t = p.table();
  const ImportOptionValues& o = p.options();
  if (o.HasFieldNames != 0) {
    formats::TableReader reader(*source, layout(o));
    std::string line;
    if (reader.ReadNameLine(line)) {
      const std::vector<std::string> names = formats::TableFieldNames(line, columns(t));
      for (int n = 1; n <= t.FieldCount; ++n) t.row(n).FieldName = names[static_cast<size_t>(n - 1)];
    }
  }
  // The database width follows the input width as edited, replacing the default width set with the
  // columns. The clamp keeps it within what one field can hold.
  for (int n = 1; n <= t.FieldCount; ++n) {
    FieldRow& r = t.row(n);
    r.FieldWidth = static_cast<int16_t>(std::clamp<int>(r.InputWidth, 1, kMaxFieldWidth));
  }
  return true;
}

bool TableImport::open_for_transfer(ImportProgram& p) {
  source_ = open_source(p, true);
  return source_ != nullptr;
}

void TableImport::transfer(ImportProgram& p) {
  const ImportOptionValues& o = p.options();
  FieldTable& t = p.table();
  const std::vector<formats::TableColumn> cols = columns(t);
  formats::TableLayout l = layout(o);
  l.last_column = formats::LastColumnRead(cols);
  formats::TableReader reader(*source_, l);
  const int year = current_year(p);
  std::string line;
  std::vector<std::string> fields;
  uint32_t record = 0;
  while (reader.NextLine(line)) {
    // Tested after a further row has been read and before the count goes up, so a file of exactly
    // 65,535 rows ends without the note. It also keeps the cast to 16 bits below exact.
    if (record == kLastRecordNumber) {
      p.report.note("Only the first 65,535 rows were imported: a database holds no more records.");
      break;
    }
    ShowProgress(p.screen(), ++record);
    formats::SplitTableLine(line, cols, fields);
    for (int n = 1; n <= t.FieldCount; ++n) {
      FieldRow& r = t.row(n);
      // Rows that are not imported are skipped but still occupy a place in fields, hence the index
      // by table row.
      if (r.ImportFlag == 1) set_value_text(r, fields[static_cast<size_t>(n - 1)], year, &p.target.losses());
    }
    p.target.WriteRow(static_cast<uint16_t>(record));
  }
  // A file of 250 bytes in records of 80 has 10 bytes left over.
  if (reader.LeftoverBytes() > 0) {
    p.report.note("The last " + common::count_text(static_cast<int64_t>(reader.LeftoverBytes())) +
                  " bytes of the file were too few for a record and were not read.");
  }
  if (text_ != nullptr) note_replaced_characters(p.report, text_->replaced());
  // The pointer is dropped before the source it refers to is destroyed. The replaced count had to
  // be read first.
  text_ = nullptr;
  source_.reset();
  p.files.close_all();
  common::write_default_description(p.pc, p.shared, p.files, p.shared.database_name);
}

}  // namespace kv::import
