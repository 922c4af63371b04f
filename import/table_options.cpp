// The table import's option screen; see table_options.h.
#include "import/table_options.h"

#include <string>
#include <vector>

#include "common/basic_numbers.h"
#include "common/disk_prompts.h"
#include "common/text_utils.h"
#include "import/option_rows.h"
#include "import/settings_screens.h"

namespace kv::import {
namespace {

// Shows the table import's options as a list of rows and edits them one at a time until a key
// leaves the screen. Each row points at the value it changes, so an accepted answer takes effect
// at once and there is no separate saving step. The same list drives drawing, checking and focus
// moves, with the record length last so that it can be hidden by shortening the count of rows
// shown. Keys are acted on after the answer has been accepted.
constexpr int kLineEndsRow = 6;  // index of the line-ends option
constexpr int kMaxRecordLength = 999;

enum class Kind { kYesNo, kNumber, kType };

// One row of the screen with its rule. value points into the caller's options or field count,
// which must outlive the list. The limits are used for numbers alone.
struct TableOption {
  LabelledRow row;
  Kind kind = Kind::kNumber;
  int16_t* value = nullptr;
  bool right_aligned = false;
  int minimum = 0, maximum = 0;
};

// The order matters: kLineEndsRow is the index of the line-ends row here, and the record length
// must follow it as the last entry.
std::vector<TableOption> table_options(ImportOptionValues& o, int16_t& field_count) {
  using K = Kind;
  return {
      {{6, "File has fieldnames        [Y/N] : ", 37, 1, "Specify if first record of the file contains fieldnames"},
       K::kYesNo,
       &o.HasFieldNames},
      {{8, "How many fields in a record      : ", 37, 3, "Specify the number of fields in each record"},
       K::kNumber,
       &field_count,
       false,
       1,
       kMaxFields},
      {{10, "Default field type               : ", 37, 1,
        "Enter default field type: Character, Numeric, Date or Logical"},
       K::kType,
       &o.DefaultTypeCode},
      {{12, "Default field width     [1..254] : ", 36, 3, "Enter the default width for each field"},
       K::kNumber,
       &o.DefaultWidth,
       true,
       1,
       kMaxFieldWidth},
      {{14, "Default spacing          [0..99] : ", 36, 2, "Enter the number of spaces between each field"},
       K::kNumber,
       &o.DefaultSpacing,
       true,
       0,
       99},
      {{16, "Default decimal places   [0..14] : ", 36, 2, "Enter default number of decimal places for Numeric fields"},
       K::kNumber,
       &o.DefaultDecimals,
       true,
       0,
       kMaxDecimals},
      {{18, "File has Returns/Linefeeds [Y/N] : ", 37, 1,
        "Specify if the file contains CR/LFs; Yes=Sequential, No=Random"},
       K::kYesNo,
       &o.HasLineEnds},
      {{20, "Length of record                 : ", 36, 3, "Enter the number of characters in each record"},
       K::kNumber,
       &o.RecordLength,
       false,
       1,
       kMaxRecordLength},
  };
}

std::string shown(const TableOption& option) {
  const int16_t v = *option.value;
  switch (option.kind) {
    case Kind::kYesNo:
      return v != 0 ? "Y" : "N";
    case Kind::kType:
      // The field type is stored as the character code of its letter, so it needs no table to be
      // shown.
      return std::string(1, static_cast<char>(v));
    case Kind::kNumber:
      break;
  }
  std::string text = std::to_string(v);
  // Pads on the left to the row's length: 10 in a width of 3 becomes " 10". A text that already
  // fills the row is left as it is.
  if (option.right_aligned && static_cast<int>(text.size()) < option.row.length) {
    text.insert(0, static_cast<size_t>(option.row.length) - text.size(), ' ');
  }
  return text;
}

// Takes the answer into the option; false when it is refused.
bool accept(const TableOption& option, const std::string& answer) {
  if (answer.empty()) return true;
  // Case and surrounding blanks do not count, so " y" is taken as Y. An answer of blanks alone is
  // not empty, though, and is refused for Y/N and type rows.
  const std::string upper = common::upper_cased(common::trim(answer));
  switch (option.kind) {
    case Kind::kYesNo:
      if (upper != "Y" && upper != "N") return false;
      *option.value = upper == "Y" ? 1 : 0;
      return true;
    case Kind::kType:
      if (upper != "C" && upper != "N" && upper != "D" && upper != "L") return false;
      *option.value = upper[0];
      return true;
    case Kind::kNumber:
      break;
  }
  const double number = common::val(answer);
  // Compared as a floating-point number before the conversion, so a value too large for 16 bits is
  // refused here and does not reach cint.
  if (number < option.minimum || number > option.maximum) return false;
  *option.value = common::cint(number);
  return true;
}

// Gives 7 rows with line ends and 8 without, when the record length is needed. Drawing and focus
// moves both use it, so the focus cannot reach the hidden row.
int shown_rows(const ImportOptionValues& o) { return o.HasLineEnds != 0 ? kLineEndsRow + 1 : kLineEndsRow + 2; }

void draw(ImportProgram& p, const std::vector<TableOption>& options) {
  common::open_screen(p.screen(), "T a b l e   F i l e");
  show_key_line(p, {{"F9", "Use saved settings   "}, {"F10", "Continue"}});
  for (int i = 0; i < shown_rows(p.options()); ++i) {
    const TableOption& option = options[static_cast<size_t>(i)];
    draw_labelled_row(p, option.row, shown(option));
  }
}

}  // namespace

ScreenEnd ShowTableOptions(ImportProgram& p, int16_t& field_count) {
  ImportOptionValues& o = p.options();
  const std::vector<TableOption> options = table_options(o, field_count);
  int focus = 0;
  draw(p, options);
  for (;;) {
    const TableOption& option = options[static_cast<size_t>(focus)];
    // Remembered before the edit, because accepting the answer changes the option in place and the
    // old value is needed to see whether the rows shown have changed.
    const int16_t line_ends = o.HasLineEnds;
    // The padding is for display, so the editor gets the trimmed value. After a refusal the stored
    // value is offered again, not the text that was typed.
    edit_labelled_row(p, option.row, common::trim(shown(option)));
    if (!accept(option, p.console.fld_result)) {
      p.screen().error_beep();
      continue;
    }
    show_row_value(p, option.row, shown(option));
    const RowKey key = classify_row_key(p.console);
    const bool redrawn = o.HasLineEnds != line_ends;
    if (redrawn) draw(p, options);
    if (key == RowKey::kF10) return ScreenEnd::kContinue;
    if (key == RowKey::kEsc) return ScreenEnd::kBack;
    if (key == RowKey::kF9) {
      // On success the caller takes over the field count from the loaded table. Otherwise the
      // screen is drawn again and the focus returns to the first row.
      if (LoadSettings(p)) return ScreenEnd::kSettingsLoaded;
      focus = 0;
      draw(p, options);
      continue;
    }
    // A changed line-ends answer moves on to the next row whatever the key was. From Y to N that
    // is the record length (index 7); from N to Y the focus wraps to index 0, as 7 rows remain.
    focus = moved_focus(focus, redrawn ? RowKey::kNext : key, shown_rows(o));
  }
}

}  // namespace kv::import
