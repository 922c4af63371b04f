// The common option screen; see options_screen.h.
#include "import/options_screen.h"

#include "common/basic_numbers.h"
#include "common/disk_prompts.h"
#include "common/text_utils.h"
#include "formats/delimited_common.h"
#include "import/settings_screens.h"

namespace kv::import {
namespace {

// Shows a format's options as labelled rows and stores each accepted answer straight through the
// pointers in its OptionRow. Every entry goes through the same round: edit, check and store, show
// the stored value, then act on the key that ended it. Because storing comes before the key is
// looked at, an accepted answer is kept even when F10, Esc or F9 ended the entry.
constexpr int kFirstRow = 6;
constexpr int kRowStep = 2;
// A two-digit number starts one column earlier, so its last digit stands in the same column as the
// Y or N of the other rows.
constexpr int kYesNoCol = 37;
constexpr int kNumberCol = 36;

LabelledRow labelled_row(const OptionRow& option, int index) {
  LabelledRow r;
  // Index 0 is row 6 and index 2 is row 10.
  r.row = kFirstRow + kRowStep * index;
  r.label = option.label;
  r.help = option.help;
  r.value_col = option.kind == OptionKind::kNumber ? kNumberCol : kYesNoCol;
  r.length = option.kind == OptionKind::kYesNo ? 1 : option.kind == OptionKind::kSeparator ? 2 : option.digits;
  return r;
}

void draw_screen(ImportProgram& p, const std::string& title, const std::vector<OptionRow>& options) {
  common::open_screen(p.screen(), title);
  show_key_line(p, {{"F9", "Use saved settings   "}, {"F10", "Continue"}});
  for (size_t i = 0; i < options.size(); ++i) {
    draw_labelled_row(p, labelled_row(options[i], static_cast<int>(i)), option_text(options[i]));
  }
}

// The preset of the entry: the shown value, a number without its padding.
std::string entry_preset(const OptionRow& option) {
  // The padding would take up positions of the entry: " 2" already fills a two-position field,
  // while "2" leaves room for another digit.
  if (option.kind == OptionKind::kNumber) return common::trim(option_text(option));
  return option_text(option);
}

}  // namespace

std::string option_text(const OptionRow& option) {
  switch (option.kind) {
    case OptionKind::kYesNo:
      return *option.value != 0 ? "Y" : "N";
    case OptionKind::kSeparator:
      return formats::shown_separator(*option.separator);
    case OptionKind::kNumber: {
      std::string text = std::to_string(*option.value);
      // Right-aligned to the entry's width: 2 is shown as " 2" and 12 as "12". A longer number is
      // left uncut.
      if (static_cast<int>(text.size()) < option.digits)
        text.insert(0, static_cast<size_t>(option.digits) - text.size(), ' ');
      return text;
    }
  }
  return {};
}

bool accept_option_answer(const OptionRow& option, const std::string& answer) {
  // Separators come before the test for an empty answer, because for them an empty answer is a
  // value of its own and not a request to keep the old one.
  if (option.kind == OptionKind::kSeparator) {
    *option.separator = formats::parse_separator(answer, *option.separator);
    return true;
  }
  if (answer.empty()) return true;
  if (option.kind == OptionKind::kYesNo) {
    const std::string upper = common::upper_cased(answer);
    if (upper != "Y" && upper != "N") return false;
    *option.value = upper == "Y" ? 1 : 0;
    return true;
  }
  const double number = common::val(answer);
  // The range is checked on the number as typed, before conversion to an integer, so with 0..14 an
  // answer of 14.3 is refused. The old value stays after a refusal.
  if (number < option.minimum || number > option.maximum) return false;
  *option.value = common::cint(number);
  return true;
}

ScreenEnd ShowOptionsScreen(ImportProgram& p, const std::string& title, const std::vector<OptionRow>& options) {
  const int count = static_cast<int>(options.size());
  int focus = 0;
  draw_screen(p, title, options);
  for (;;) {
    // The list must hold at least one option, as the first is used without a check.
    const OptionRow& option = options[static_cast<size_t>(focus)];
    const LabelledRow row = labelled_row(option, focus);
    edit_labelled_row(p, row, entry_preset(option));
    if (!accept_option_answer(option, p.console.fld_result)) {
      // The key is not looked at after a refusal, so the focus stays and the entry starts again
      // from the stored value.
      p.screen().error_beep();
      continue;
    }
    show_row_value(p, row, option_text(option));
    const RowKey key = classify_row_key(p.console);
    if (key == RowKey::kF10) return ScreenEnd::kContinue;
    if (key == RowKey::kEsc) return ScreenEnd::kBack;
    if (key == RowKey::kF9) {
      // run_import takes a loaded file like F10 and goes on to the examination. Otherwise the
      // option screen is drawn afresh, starting at the first row.
      if (LoadSettings(p)) return ScreenEnd::kSettingsLoaded;
      focus = 0;
      draw_screen(p, title, options);
      continue;
    }
    focus = moved_focus(focus, key, count);
  }
}

}  // namespace kv::import
