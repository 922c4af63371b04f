// The dBase II import; see dbase2_import.h.
#include "import/dbase2_import.h"

#include <algorithm>

#include "common/basic_numbers.h"
#include "common/description_file.h"
#include "common/disk_prompts.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "common/transfer_report.h"
#include "formats/dbase2_reader.h"
#include "import/progress_screens.h"
#include "import/record_text.h"

namespace kv::import {
namespace {

using formats::Dbase2Fault;

// Imports a dBase II file in two passes over the source. The examination reads the header and
// fills the field table, which later steps may change; the transfer opens the file again, reads
// the header once more and writes each record through the table. Between calls the object keeps
// two things: examined_, which tells the option step the direction of travel, and source_, which
// is open from open_for_transfer until the records are read. The helpers build proposed names and
// convert field texts.
constexpr int kMessageRow = 6;
constexpr int kPromptRow = 24;
constexpr int kDefaultDecimals = 2;
constexpr size_t kNameLength = 8;


std::string_view fault_reason(Dbase2Fault fault) {
  switch (fault) {
    case Dbase2Fault::kHeaderCut:
      return "The file ends inside its header.";
    case Dbase2Fault::kNoFields:
      return "Its header describes no fields.";
    case Dbase2Fault::kZeroWidth:
      return "Its header describes a field of width 0.";
    case Dbase2Fault::kShortRecordLength:
      return "Its record length is too small for its fields.";
    case Dbase2Fault::kNone:
    // No further reason is given for this one: the headline of the error screen already says it,
    // and an empty result leaves out the second line.
    case Dbase2Fault::kNotDbase2:
      break;
  }
  return {};
}

// The error screen of a file that is not a readable dBase II file.
void show_not_dbase2(ImportProgram& p, Dbase2Fault fault) {
  common::Screen& s = p.screen();
  common::open_screen(s, "E r r o r");
  s.at(kMessageRow, 1);
  s.print_in(common::Colour::kNormal, 1, "Not a dBase II database!");
  const std::string_view reason = fault_reason(fault);
  if (!reason.empty()) {
    s.at(kMessageRow + 2, 1);
    s.print_in(common::Colour::kNormal, 1, reason);
  }
  s.at(kPromptRow, 1);
  common::press_enter(p.console);
}

// A type letter other than N, L or D becomes a character field, so an unknown one is still
// imported as text.
char known_type(char type) {
  return type == 'N' || type == 'L' || type == 'D' ? type : static_cast<char>(kTypeCharacter);
}

// Upper case on both sides makes the comparisons of names below ignore case, as DOS does.
std::string full_name(std::string_view drive, std::string_view path, std::string_view name) {
  return common::upper_cased(std::string(drive) + std::string(path) + std::string(name));
}

bool in_data_directory(const ImportProgram& p) {
  return full_name(p.state.SourceDrive, p.state.SourcePath, "") ==
         full_name(p.shared.data_drive, p.shared.data_path, "");
}

// Blanks and separators only, as dBase II leaves an empty date ("  /  /  ").
bool is_empty_date(std::string_view text) {
  // A single digit or letter makes it a date: "  /  /  " is empty, but "00/00/00" is not.
  return std::none_of(text.begin(), text.end(), [](char c) {
    const char u = common::upper_char(c);
    return (c >= '0' && c <= '9') || (u >= 'A' && u <= 'Z');
  });
}

}  // namespace

// Gives a name of at most eight characters that differs from the base, so the new database can
// stand beside its source. A short name gains an A (SALES becomes SALESA); a full one has its last
// character moved on: CUSTOMER becomes CUSTOMES, INVOICE9 becomes INVOICEA and ACCOUNTZ becomes
// ACCOUNT1. An empty name stays empty.
std::string name_beside_source(const std::string& base) {
  std::string name = base.substr(0, kNameLength);
  if (name.empty()) return name;
  if (name.size() < kNameLength) return name + "A";
  char& last = name.back();
  if (last == 'Z' || last == '$') {
    last = '1';
  } else if (last == '9') {
    last = 'A';
  } else {
    ++last;
  }
  return name;
}

// Converts by the type in the row, not by the one in the file, because the type may have been
// changed after the examination. Types other than numeric and date, logical ones included, take
// the text unchanged.
void set_dbase2_value(FieldRow& row, const std::string& text, int year, ValueLosses* losses) {
  if (row.FieldType == kTypeNumeric) {
    row.ValueText = formats::CleanNumber(text);
  } else if (row.FieldType != kTypeDate) {
    row.ValueText.assign(text);
  } else if (is_empty_date(text)) {
    row.ValueText.clear();
  } else {
    // Blanks inside a date are dropped before it is read: " 1/ 5/84" becomes "1/5/84".
    std::string compact = text;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    row.ValueText = imported_date(compact, year, losses);
  }
}

void Dbase2Import::set_up(ImportProgram& p) {
  p.state.SettingsCode.clear();
  p.state.SourceExtension = "DBF";
}

SourceDialogText Dbase2Import::dialog_text() const { return {"d B A S E   I I", "D B F    F i l e s", "dBase II"}; }

ScreenEnd Dbase2Import::select_source(ImportProgram& p) {
  // A new choice of file starts the way forward again; without this, options would still send the
  // user back after an earlier examination.
  examined_ = false;
  return ImportFormat::select_source(p);
}

// There is no option screen: on the way forward the step is passed at once; on the way back from
// Fields Adjust it leads on back to the file selection, the screen before.
ScreenEnd Dbase2Import::options(ImportProgram&) { return examined_ ? ScreenEnd::kBack : ScreenEnd::kContinue; }

std::string Dbase2Import::proposed_database_name(const ImportProgram& p) const {
  const std::string base = ImportFormat::proposed_database_name(p);
  // Only a source in the data directory can clash with the new database, so elsewhere the plain
  // name is kept.
  return in_data_directory(p) ? name_beside_source(base) : base;
}

bool Dbase2Import::database_allowed(const ImportProgram& p, const common::DirectoryDialog& d) const {
  const ImportState& st = p.state;
  return full_name(d.dlg_drive, d.dlg_path, d.dlg_name + ".DBF") !=
         full_name(st.SourceDrive, st.SourcePath, st.SourceName);
}

void Dbase2Import::set_defaults(ImportProgram& p) {
  for (FieldRow& r : p.table().rows) {
    r.ImportFlag = 1;
    r.FieldName.clear();
    r.Decimals = kDefaultDecimals;
  }
  p.table().FieldCount = 0;
}

bool Dbase2Import::examine(ImportProgram& p) {
  const std::unique_ptr<DosSource> source = OpenSource(p);
  if (!source) return false;
  // Every row is reset, also those beyond this file's fields, so no width of an earlier file
  // remains.
  for (FieldRow& r : p.table().rows) r.FieldWidth = 1;
  formats::Dbase2Reader reader(*source);
  const Dbase2Fault fault = reader.read_header([&p](int n) { ShowProgress(p.screen(), static_cast<uint32_t>(n)); });
  if (fault != Dbase2Fault::kNone) {
    show_not_dbase2(p, fault);
    return false;
  }
  FieldTable& t = p.table();
  const formats::Dbase2Header& h = reader.header();
  t.FieldCount = static_cast<int>(h.fields.size());
  for (int n = 1; n <= t.FieldCount; ++n) {
    // The header's fields count from 0, the table's rows from 1.
    const formats::Dbase2Field& f = h.fields[static_cast<size_t>(n - 1)];
    FieldRow& r = t.row(n);
    r.FieldName = f.name;
    r.FieldType = known_type(f.type);
    // A wider field is cut to the limit here; transfer reports the difference at the end.
    r.FieldWidth = static_cast<int16_t>(std::min(f.width, kMaxFieldWidth));
    r.Decimals = static_cast<int16_t>(std::min(f.decimals, kMaxDecimals));
  }
  p.shared.record_count = h.record_count;
  // Set only after a complete examination, so a file that was refused does not make options lead
  // back.
  examined_ = true;
  return true;
}

bool Dbase2Import::open_for_transfer(ImportProgram& p) {
  // Kept in the object because transfer reads from it; a null source makes the caller stop before
  // the database is created.
  source_ = OpenSource(p);
  return source_ != nullptr;
}

void Dbase2Import::transfer(ImportProgram& p) {
  formats::Dbase2Reader reader(*source_);
  const Dbase2Fault fault = reader.read_header();
  FieldTable& t = p.table();
  // The file is read anew and may have changed since the examination, so only fields present in
  // both the table and this header are used.
  const int fields = std::min(t.FieldCount, static_cast<int>(reader.header().fields.size()));
  if (fault != Dbase2Fault::kNone) p.report.note("The file is no longer a dBase II database: nothing was read.");
  const int year = current_year(p);
  uint16_t record = 0;
  while (reader.next_record()) {
    ShowProgress(p.screen(), static_cast<uint32_t>(record) + 1);
    for (int n = 1; n <= fields; ++n) {
      FieldRow& r = t.row(n);
      // Fields that are not imported are skipped; losses in converting dates are collected by the
      // target.
      if (r.ImportFlag == 1) set_dbase2_value(r, reader.texts()[static_cast<size_t>(n - 1)], year, &p.target.losses());
    }
    // Raised before use, so the first record is written as row 1, the number already shown as
    // progress.
    p.target.WriteRow(++record);
  }
  // Closes the source once the records are through. The reader refers to it, so below only the
  // header and counts it already holds may be used.
  source_.reset();
  if (reader.records_missing() > 0) {
    p.report.note("The header promised " + common::count_text(reader.header().record_count) + " records; " +
                  common::count_text(reader.records_missing()) + " of them are not in the file.");
  }
  for (int n = 1; n <= fields; ++n) {
    // Taken from the file's header, since the table's width was already limited and would never
    // exceed the maximum by itself.
    const int width = reader.header().fields[static_cast<size_t>(n - 1)].width;
    if (t.row(n).ImportFlag == 1 && width > kMaxFieldWidth) {
      p.report.note("Field " + t.row(n).FieldName + ": " + std::to_string(width) + " characters wide in the file, " +
                    std::to_string(t.row(n).FieldWidth) + " in the database.");
    }
  }
}

}  // namespace kv::import
