// Delimited ASCII export: the settings screen and the writer; see delimited_export.h.
#include "export/delimited_export.h"

#include <array>

#include "common/disk_prompts.h"
#include "common/prompts.h"
#include "export/record_values.h"
#include "formats/delimited_common.h"

namespace kv::exporter {
namespace {

using common::Colour;

constexpr int kFirstRow = 6;
constexpr int kLineCount = 5;
constexpr int kValueCol = 44;
constexpr int kLabelCells = 42;
constexpr int kHelpRow = 24;

struct SettingsLine {
  std::string_view label;
  std::string_view help;
  bool separator;  // a separator in the caret notation, else a Y/N value
};

constexpr std::array<SettingsLine, kLineCount> kLines = {{
    {"Enter field separator                     : ",
     "Enter the character that separates fields; Prefix with ^ for Control Characters", true},
    {"Enclose Character fields in \"\"'s    [Y/N] : ",
     "Specify if Character fields should be enclosed in quotation marks", false},
    {"Output fieldnames                   [Y/N] : ", "Specify if the fieldnames should be the first record in the file",
     false},
    {"Suppress trailing blanks            [Y/N] : ", "Specify if trailing spaces should be suppressed", false},
    {"Enter record separator                    : ",
     "Enter separator to place after each record; Prefix with ^ for Control Character", true},
}};

class SettingsScreen {
 public:
  SettingsScreen(common::Console& c, formats::AsciiExportSettings& s) : c_(c), s_(c.screen), settings_(s) {}

  ScreenEnd Run() {
    Draw();
    int line = 0;
    for (;;) {
      const std::string key = Edit(line);
      const common::SharedBlock& b = c_.shared;
      if (key == common::kEscKey) return ScreenEnd::kBack;
      if (!Accept(line)) {
        s_.error_beep();
        continue;
      }
      if (key == b.key_f10) return ScreenEnd::kContinue;
      if (key == b.key_up || key == b.key_backtab) line = (line + kLineCount - 1) % kLineCount;
      if (key == b.key_down || key == common::kEnterKey || key == b.key_tab) line = (line + 1) % kLineCount;
    }
  }

 private:
  std::string* Separator(int line) {
    return line == 0 ? &settings_.field_separator : line == 4 ? &settings_.record_separator : nullptr;
  }
  bool* Flag(int line) {
    switch (line) {
      case 1:
        return &settings_.enclose_character_fields;
      case 2:
        return &settings_.output_field_names;
      case 3:
        return &settings_.suppress_trailing_blanks;
      default:
        return nullptr;
    }
  }

  std::string Shown(int line) {
    if (std::string* separator = Separator(line)) return formats::shown_separator(*separator);
    return *Flag(line) ? "Y" : "N";
  }

  void Draw() {
    common::open_screen(s_, "A S C I I   F i l e   S e t t i n g s");
    s_.at(25, 1);
    common::show_caption(s_, "F10", "Continue");
    for (int line = 0; line < kLineCount; ++line) {
      s_.at(kFirstRow + line, 1);
      s_.print_in(Colour::kNormal, 1, kLines[static_cast<size_t>(line)].label);
      ShowValue(line);
    }
  }

  void ShowValue(int line) {
    s_.at(kFirstRow + line, kValueCol);
    s_.print_in(Colour::kNormal, 2, Shown(line));
  }

  // Edits one line with its label in the cursor colour and its help on row 24; the ending key.
  std::string Edit(int line) {
    const int row = kFirstRow + line;
    s_.at(row, 1);
    s_.scr_count = kLabelCells;
    s_.paint_in(Colour::kSelect);
    s_.use(Colour::kHelp);
    s_.at(kHelpRow, 1);
    s_.blank_line();
    s_.print_in(Colour::kHelp, 1, kLines[static_cast<size_t>(line)].help);
    s_.at(row, kValueCol);
    c_.fld_max = Separator(line) != nullptr ? 2 : 1;
    c_.fld_init = Shown(line);
    common::field_entry(c_);
    s_.at(row, 1);
    s_.scr_count = kLabelCells;
    s_.paint_in(Colour::kNormal);
    return c_.key;
  }

  // Takes the entry of `line` into the settings; false for a Y/N entry that is neither.
  bool Accept(int line) {
    const std::string& entry = c_.fld_result;
    if (std::string* separator = Separator(line)) {
      *separator = formats::parse_separator(entry, *separator);
    } else if (!entry.empty() && entry != " ") {
      const char answer = common::upper_char(entry[0]);
      if (answer != 'Y' && answer != 'N') return false;
      *Flag(line) = answer == 'Y';
    }
    ShowValue(line);
    return true;
  }

  common::Console& c_;
  common::Screen& s_;
  formats::AsciiExportSettings& settings_;
};

}  // namespace

ScreenEnd AsciiSettingsScreen(common::Console& c, formats::AsciiExportSettings& settings) {
  SettingsScreen screen(c, settings);
  return screen.Run();
}

FormatTexts DelimitedExport::texts() const {
  return {"Character Separated ASCII File", " A S C I I ", "ASCII", "*.ASC", "ASC", ".ASC"};
}

formats::DelimitedWriter& DelimitedExport::Writer(TransferRecord& record) {
  if (!writer_) writer_.emplace(settings_, record.sink);
  return *writer_;
}

void DelimitedExport::write_header(TransferRecord& record) {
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
  PadCharacterFields(b, record.values);
  const int last = std::min<int>(record.selection.LastListedField, static_cast<int>(record.values.size()));
  cells_.clear();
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
