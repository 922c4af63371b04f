// Delimited ASCII export: the settings screen and the writer; see delimited_export.h.
#include "export/delimited_export.h"

#include <array>

#include "common/prompts.h"
#include "export/option_lines.h"
#include "export/record_values.h"
#include "formats/delimited_common.h"

namespace kv::exporter {
namespace {

// Lets the user edit five output settings, then writes the selected fields of each record as
// separated text. The screen works on the settings through line numbers, which Separator and Flag
// turn into pointers to the members. The export itself runs from write_header, which discards an
// earlier writer, to write_record, and whichever of them writes first creates the new writer from
// the settings.
constexpr int kLineCount = 5;
constexpr int kValueCol = 44;

constexpr std::array<OptionLine, kLineCount> kLines = {{
    {"Enter field separator                     : ",
     "Enter the character that separates fields; Prefix with ^ for Control Characters", 2},
    {"Enclose Character fields in \"\"'s    [Y/N] : ",
     "Specify if Character fields should be enclosed in quotation marks", 1},
    {"Output fieldnames                   [Y/N] : ", "Specify if the fieldnames should be the first record in the file",
     1},
    {"Suppress trailing blanks            [Y/N] : ", "Specify if trailing spaces should be suppressed", 1},
    {"Enter record separator                    : ",
     "Enter separator to place after each record; Prefix with ^ for Control Character", 2},
}};

std::string* Separator(formats::AsciiExportSettings& s, int line) {
  return line == 0 ? &s.field_separator : line == 4 ? &s.record_separator : nullptr;
}

bool* Flag(formats::AsciiExportSettings& s, int line) {
  switch (line) {
    case 1:
      return &s.enclose_character_fields;
    case 2:
      return &s.output_field_names;
    case 3:
      return &s.suppress_trailing_blanks;
    default:
      return nullptr;
  }
}

std::string Shown(formats::AsciiExportSettings& s, int line) {
  if (std::string* separator = Separator(s, line)) return formats::shown_separator(*separator);
  // Flag gives null for a separator line, so it may be followed only after Separator has returned
  // null.
  return *Flag(s, line) ? "Y" : "N";
}

// Takes the entry of `line` into the settings; false for a Y/N entry that is neither.
bool Accept(formats::AsciiExportSettings& s, int line, const std::string& entry) {
  if (std::string* separator = Separator(s, line)) {
    *separator = formats::parse_separator(entry, *separator);
  } else if (!entry.empty() && entry != " ") {
    // Either case is accepted. An empty or blank entry does not get here and leaves the flag as it
    // was, which still counts as accepted.
    const char answer = common::upper_char(entry[0]);
    if (answer != 'Y' && answer != 'N') return false;
    *Flag(s, line) = answer == 'Y';
  }
  return true;
}

}  // namespace

ScreenEnd AsciiSettingsScreen(common::Console& c, formats::AsciiExportSettings& settings) {
  // Both callbacks work on the caller's settings directly, so each accepted entry takes effect at
  // once and survives leaving with Esc.
  const OptionLines screen{"A S C I I   F i l e   S e t t i n g s", kLines, kValueCol,
                           [&settings](int line) { return Shown(settings, line); },
                           [&settings](int line, const std::string& entry) { return Accept(settings, line, entry); }};
  return RunOptionLines(c, screen);
}

FormatTexts DelimitedExport::texts() const {
  return {"Character Separated ASCII File", " A S C I I ", "ASCII", "*.ASC", "ASC", ".ASC"};
}

formats::DelimitedWriter& DelimitedExport::Writer(TransferRecord& record) {
  if (!writer_) writer_.emplace(settings_, record.sink);
  return *writer_;
}

void DelimitedExport::write_header(TransferRecord& record) {
  // Dropping the old writer makes the next write pick up the current settings. With field names
  // switched off, none exists until the first record.
  writer_.reset();
  if (!settings_.output_field_names) return;
  std::vector<std::string_view> names;
  for (int n = 1; n <= record.selection.LastListedField; ++n) {
    if (record.selection.FieldSelected[static_cast<size_t>(n)])
      names.push_back(record.shared.field_name[static_cast<size_t>(n)]);
  }
  Writer(record).WriteNameLine(names);
}

void DelimitedExport::write_record(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  // Padding changes the values in place, so it has to come before the cells are built from them.
  PadCharacterFields(b, record.values);
  // A record may bring fewer values than the selection lists: with 5 listed and 3 values, the loop
  // ends at field 3.
  const int last = std::min<int>(record.selection.LastListedField, static_cast<int>(record.values.size()));
  cells_.clear();
  // Sized once before the loop so that the date strings stay in place while cells are made from
  // them. Fields of other types leave their entry unused.
  dates_.resize(static_cast<size_t>(std::max(last, 0)));
  for (int n = 1; n <= last; ++n) {
    const auto field = static_cast<size_t>(n);
    if (!record.selection.FieldSelected[field]) continue;
    const char type = static_cast<char>(b.field_type[field]);
    if (type == 'D') {
      dates_[field - 1] = FormatDateForExport(record.values[field - 1], b.date_separator);
      cells_.push_back({type, dates_[field - 1]});
    } else {
      cells_.push_back({type, record.values[field - 1]});
    }
  }
  Writer(record).WriteRecord(cells_);
}

}  // namespace kv::exporter
