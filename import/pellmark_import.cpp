// The Pellmark II import; see pellmark_import.h.
#include "import/pellmark_import.h"

#include <algorithm>

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "common/basic_numbers.h"
#include "common/description_file.h"
#include "common/disk_prompts.h"
#include "common/letter_menu.h"
#include "common/prompts.h"
#include "common/screen.h"
#include "formats/pellmark_files.h"
#include "formats/pellmark_records.h"
#include "import/delimited_import.h"
#include "import/progress_screens.h"

namespace kv::import {
namespace {

// Imports a Pellmark II database whose parts lie in separate files, found by base name and role.
// select_source settles the version, examine turns the header into the field table and fixes the
// record count, open_for_transfer holds the data file open, and transfer copies it record by
// record into the target. The version decides where the count comes from. header_ and records_
// carry the results of examine into transfer, so examine has to succeed first. Missing or damaged
// files found before the transfer get a screen, while an early end during it only adds a report
// line.
constexpr int kMessageRow = 10;
constexpr int kMessageCol = 15;
constexpr int kVersionRow = 6;
constexpr int kVersionBarWidth = 23;
constexpr int16_t kDefaultDecimals = 2;

// Picks the open errors that are answered with a screen; open_role raises the others.
bool is_missing_file(int error) {
  using namespace common::basic_error;
  return error == kBadFileNumber || error == kFileNotFound || error == kPathFileAccessError;
}

// The Enter prompt keeps its row whether or not there is a detail: message on row 10, detail on
// 11, prompt on 12.
void show_message(ImportProgram& p, const std::string& line, const std::string& detail) {
  common::Screen& s = p.screen();
  s.clear_screen();
  s.at(kMessageRow, kMessageCol);
  s.print_in(common::Colour::kNormal, 1, line);
  if (!detail.empty()) {
    s.at(kMessageRow + 1, kMessageCol);
    s.print_in(common::Colour::kNormal, 1, detail);
  }
  s.at(kMessageRow + 2, kMessageCol);
  common::press_enter(p.console);
}

// Nothing is put between or after the parts, so SourcePath must already end in a way that lets a
// file name follow.
std::string source_path(const ImportProgram& p) { return p.state.SourceDrive + p.state.SourcePath; }

std::string role_file(const ImportProgram& p, std::string_view role) {
  return formats::pellmark_file_name(p.state.SourceName, role);
}

// The file of `role` of the chosen database, or nothing after the " not found or corrupt !!!" screen.
std::unique_ptr<DosSource> open_role(ImportProgram& p, std::string_view role) {
  const std::string name = source_path(p) + role_file(p, role);
  const common::file_io::Attempt opened = common::file_io::try_open(p.pc, name, common::file_io::kReadOnly);
  if (opened.error == 0) return std::make_unique<DosSource>(p.pc, opened.handle);
  // Other errors are raised instead of being shown as a bad database. A null result therefore
  // means that the user has seen the screen, and callers return without a message of their own.
  if (!is_missing_file(opened.error)) common::raise_error(opened.error, "OPEN #2");
  ShowNotFoundOrCorrupt(p, name, "");
  return nullptr;
}

// The result goes straight into version_, so the order of the entries matters: the first has to
// stand for 1 and the second for 2. A result of 0 means that no version was chosen.
int choose_version(ImportProgram& p) {
  common::open_screen(p.screen(), "P M K I I   I m p o r t   M e n u");
  common::LetterMenu menu;
  menu.first_row = kVersionRow;
  menu.bar_width = kVersionBarWidth;
  menu.entries = {{'A', "A.. PMKII   Version 1.x", ""}, {'B', "B.. PMKII   Version 2.x", ""}};
  return common::letter_menu(p.console, menu);
}

// Version 2.x: the descriptor's record count; false after a message.
bool read_descriptor(ImportProgram& p, uint16_t& records) {
  const std::unique_ptr<DosSource> descriptor = open_role(p, formats::kPellmarkDescriptorRole);
  if (!descriptor) return false;
  char bytes[2] = {};
  const size_t n = descriptor->read(bytes);
  // Only the n bytes really read are passed on, so a file shorter than two bytes is not judged by
  // the zeros the buffer started with.
  const std::optional<uint16_t> count = formats::pellmark_record_count(std::string_view(bytes, n));
  if (!count) {
    ShowNotFoundOrCorrupt(p, source_path(p) + role_file(p, formats::kPellmarkDescriptorRole),
                          "it holds no record count");
    return false;
  }
  if (*count == 0) {
    ShowNoRecords(p, p.state.SourceName);
    return false;
  }
  // Written only on success, so a refused descriptor leaves the caller's count as it was.
  records = *count;
  return true;
}

// Header fields count from 0 and table rows from 1, so field n - 1 fills row n; transfer relies on
// the same pairing. Fields beyond kMaxFields get no row. Type and decimals are left as the table
// has them.
void fill_table(FieldTable& t, const formats::PellmarkHeader& header) {
  t.FieldCount = static_cast<int>(std::min<size_t>(header.fields.size(), kMaxFields));
  for (int n = 1; n <= t.FieldCount; ++n) {
    const formats::PellmarkField& f = header.fields[static_cast<size_t>(n - 1)];
    FieldRow& r = t.row(n);
    r.FieldName = f.name;
    // A header width of 0 becomes 1 and one of 300 becomes kMaxFieldWidth, so the narrowing cast
    // cannot change the value.
    r.FieldWidth = static_cast<int16_t>(std::clamp(f.width, 1, kMaxFieldWidth));
  }
}

}  // namespace

void set_fixed_value(FieldRow& row, std::string_view text, int current_year, ValueLosses* losses) {
  // none_of also holds for an empty text, so an empty date takes the same path as one made of
  // blanks and separators.
  const bool no_digit = std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Only date rows are emptied; a text without digits in a row of another type is passed on
  // unchanged.
  set_value_text(row, row.FieldType == kTypeDate && no_digit ? std::string() : std::string(text), current_year, losses);
}

// Position 6 lies behind month, day and both separators: "03-15-1994" leaves "1994".
int year_of_today(ImportProgram& p) {
  return static_cast<int>(common::val(common::dos_date_text(p.pc).substr(6)));  // MM-DD-YYYY
}

void ShowNotFoundOrCorrupt(ImportProgram& p, const std::string& file, const std::string& detail) {
  show_message(p, file + " not found or corrupt !!!", detail);
}

void ShowNoRecords(ImportProgram& p, const std::string& name) {
  show_message(p, name + " does not contain any records !!!", "");
}

// Leaves version_ alone, so a version given through set_version survives this call.
void PellmarkImport::set_up(ImportProgram& p) {
  p.state.SettingsCode.clear();
  p.state.SourceExtension = std::string(formats::kPellmarkExtension);
  p.options().DefaultDecimals = kDefaultDecimals;
}

// version_ also serves as the dialog's list mode, which is why select_source settles it before
// asking for this text.
SourceDialogText PellmarkImport::dialog_text() const {
  return {"P M K I I  --  D a t a b a s e   S e l e c t i o n", "D a t a b a s e s", "PMK2", version_};
}

// Leaving the dialog leads back to the version menu, and leaving the menu ends the selection. A
// version still set from an earlier call skips the menu, so after a refused database the dialog
// comes up directly.
ScreenEnd PellmarkImport::select_source(ImportProgram& p) {
  for (;;) {
    if (version_ == 0 && (version_ = choose_version(p)) == 0) return ScreenEnd::kBack;
    if (SelectSourceFile(p, dialog_text()) == ScreenEnd::kContinue) return ScreenEnd::kContinue;
    // Without this reset the loop would only repeat the dialog, and the menu, the one way to
    // kBack, would be out of reach.
    version_ = 0;
  }
}

// The field table and the shared count are written only after the last check, so a refused
// database leaves both untouched, although header_ and records_ may have changed by then.
bool PellmarkImport::examine(ImportProgram& p) {
  if (version_ == 2 && !read_descriptor(p, records_)) return false;
  const std::unique_ptr<DosSource> header_file = open_role(p, formats::kPellmarkHeaderRole);
  if (!header_file) return false;
  const formats::PellmarkHeaderRead read = formats::read_pellmark_header(*header_file);
  if (read.fault != formats::PellmarkFault::kNone) {
    ShowNotFoundOrCorrupt(p, source_path(p) + role_file(p, formats::kPellmarkHeaderRole),
                          formats::pellmark_fault_text(read.fault, read.line));
    return false;
  }
  header_ = read.header;
  if (version_ == 1) {
    // This source is released at the end of the block and opened again for the transfer. Version 2
    // does not touch the data file here, so its absence shows only in open_for_transfer.
    const std::unique_ptr<DosSource> data = open_role(p, formats::kPellmarkDataRole);
    if (!data) return false;
    // The limit is applied before the cast to 16 bits; otherwise 65540 records would wrap round to
    // 4.
    records_ = static_cast<uint16_t>(
        std::min<uint32_t>(formats::pellmark_whole_records(data->size(), header_.record_length), kLastRecordNumber));
    if (records_ == 0) {
      ShowNoRecords(p, p.state.SourceName);
      return false;
    }
  }
  fill_table(p.table(), header_);
  p.shared.record_count = records_;
  return true;
}

bool PellmarkImport::open_for_transfer(ImportProgram& p) {
  data_ = open_role(p, formats::kPellmarkDataRole);
  return data_ != nullptr;
}

// Needs data_ from a successful open_for_transfer, since the reader works directly on it; data_ is
// released only after the loop.
void PellmarkImport::transfer(ImportProgram& p) {
  FieldTable& t = p.table();
  formats::PellmarkRecordReader reader(*data_, header_);
  const int year = year_of_today(p);
  uint16_t record = 0;
  // The count is tested first, so nothing behind the last counted record is read. When next()
  // fails, record still holds the number of rows written.
  while (record < records_ && reader.next()) {
    ShowProgress(p.screen(), ++record);
    for (int n = 1; n <= t.FieldCount; ++n) {
      FieldRow& r = t.row(n);
      // The reader is asked by header position, so skipping field 2 does not shift the value of
      // field 3.
      if (r.ImportFlag == 1) set_fixed_value(r, reader.value(static_cast<size_t>(n - 1)), year, &p.target.losses());
    }
    p.target.WriteRow(record);
  }
  data_.reset();
  if (record < records_) {
    p.report.note(role_file(p, formats::kPellmarkDataRole) + " ends after record " + common::count_text(record) +
                  " of " + common::count_text(records_));
  }
}

}  // namespace kv::import
