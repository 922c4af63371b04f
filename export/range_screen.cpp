// The Range screen; see range_screen.h.
//
// The fields are visited in the order Mode, Direction, Start, End (Mode and Direction only while the
// search list is in use). Each field is edited until it is left with a key that moves on (Enter, Up,
// Down), changes the screen (F9), ends it (F10, Esc), or, on a key value, steps it (F1, F2).
// Entries that are refused beep and are asked again.
#include "export/range_screen.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "export/export_screens.h"
#include "expression/expression_value.h"

namespace kv::exporter {
namespace {

using common::Colour;

// Runs an edit loop that writes straight into the walk's range, so nothing has to be copied back
// at the end. Run resets the range, draws the screen and lets EditFields go from field to field;
// each editor returns the key that ended it, and that key decides what comes next. F9 leads
// through the index selection to a fresh start, F10 to Finish, which positions the walk. The
// editors leave searching and evaluating keys to the walk and redraw what it reports.
enum Field : int16_t { kMode = 0, kDirection = 1, kStart = 2, kEnd = 3 };

constexpr int kModeRow = 8;
constexpr int kDirectionRow = 10;
constexpr int kStartRow = 12;
constexpr int kEndRow = 14;
constexpr int kWarningRow = 16;
// The entry columns follow from the printed texts: the Mode and Direction lines both fill 37
// cells, the record number labels 25 and the key value labels 17. A changed text needs its column
// changed too.
constexpr int kLetterCol = 38;
constexpr int kRecordCol = 26;
constexpr int kValueCol = 18;
constexpr int kValueWidth = 60;
constexpr int kHelpRow = 24;

// Holds references alone, so the console and the walk must outlive it. r_ is the walk's own range,
// which the walk's methods change while the screen shows it.
class RangeRun {
 public:
  RangeRun(common::Console& c, RecordWalk& walk) : c_(c), s_(c.screen), b_(c.shared), walk_(walk), r_(walk.range) {}

  ScreenEnd Run() {
    for (;;) {
      // Each round starts again from the defaults, since the ends, key type and key length of the
      // former index do not fit a newly chosen one.
      walk_.InitialiseRange();
      Draw();
      const std::string key = EditFields();
      if (key == common::kEscKey) {
        r_.RangeTotal = -1;
        return ScreenEnd::kBack;
      }
      if (key == b_.key_f10) return Finish();
      // EditFields returns for Esc, F9 or F10, so this point is reached with F9.
      SelectPrimaryIndex(c_, walk_.engine());
    }
  }

 private:
  bool ByIndex() const { return walk_.IndexPrimary(); }
  // With a search list, Start and End are not offered, and counting 2 fields keeps RangeField on
  // Mode and Direction.
  int FieldCount() const { return walk_.SearchListInUse() ? 2 : 4; }
  bool Moves(const std::string& k) const {
    return k == common::kEnterKey || k == b_.key_up || k == b_.key_down || k == b_.key_f9 || k == b_.key_f10;
  }

  // Edits field after field until Esc, F9 or F10, which it returns.
  std::string EditFields() {
    for (;;) {
      const std::string key = EditField(r_.RangeField);
      if (key == common::kEscKey || key == b_.key_f9 || key == b_.key_f10) return key;
      // The field count is added so that the remainder cannot be negative: Up on Mode gives (0 + 4
      // - 1) % 4 = 3, the End field, or 1 with a search list.
      if (key == b_.key_up) r_.RangeField = static_cast<int16_t>((r_.RangeField + FieldCount() - 1) % FieldCount());
      if (key == b_.key_down || key == common::kEnterKey)
        r_.RangeField = static_cast<int16_t>((r_.RangeField + 1) % FieldCount());
      // A new direction has swapped the two ends, so the whole screen is drawn again to show them
      // in their new places.
      if (r_.DirectionChanged) {
        r_.DirectionChanged = false;
        Draw();
      }
    }
  }

  ScreenEnd Finish() {
    // A forward walk has to take in every entry that shares the end value, so the end moves to the
    // last of them. This shifts the index position and therefore comes before PositionAtStart.
    if (ByIndex() && !walk_.SearchListInUse() && r_.WalkDirection > 0) walk_.MoveEndToLastEntry();
    if (walk_.PositionAtStart()) return ScreenEnd::kContinue;
    ShowBadSearchList(c_);
    c_.quit();
    return ScreenEnd::kBack;
  }

  std::string EditField(int field) {
    switch (field) {
      case kMode:
        return EditLetter(kModeRow, 4, "Process All, Not Deleted or Deleted records", true);
      case kDirection:
        return EditLetter(kDirectionRow, 9, "Process in ascending or descending direction", false);
      default: {
        const bool end = field == kEnd;
        return ByIndex() ? EditKeyValue(end) : EditRecordNumber(end);
      }
    }
  }

  // Shows the help line (when help lines are on) and the label of the field in the cursor colour.
  void Enter(int row, int label_cells, std::string_view help) {
    s_.at(kHelpRow, 1);
    s_.use(Colour::kNormal);
    s_.blank_line();
    s_.help_text = std::string(help);
    s_.show_help_line();
    PaintLabel(row, label_cells, true);
  }

  void PaintLabel(int row, int label_cells, bool on) {
    s_.at(row, 1);
    // The number of cells to recolour, counted from column 1. The callers' 4 and 9 cover the words
    // "Mode" and "Direction"; 24 and 16 cover the longer labels up to their colon.
    s_.scr_count = static_cast<int16_t>(label_cells);
    s_.paint_in(on ? Colour::kSelect : Colour::kNormal);
  }

  std::string Entry(int row, int col, int length, const std::string& initial) {
    s_.at(row, col);
    c_.fld_max = static_cast<int16_t>(length);
    // The proposed text is cut to the field length. The typed text is left in c_.fld_result, and
    // the key that ended the entry is returned.
    c_.fld_init = initial.substr(0, static_cast<size_t>(length));
    common::field_entry(c_);
    return c_.key;
  }

  std::string EditLetter(int row, int label_cells, std::string_view help, bool mode) {
    Enter(row, label_cells, help);
    std::string key;
    for (;;) {
      key = Entry(row, kLetterCol, 1, mode ? ModeLetter() : DirectionLetter());
      if (key == common::kEscKey) break;
      if (!Moves(key)) continue;
      // An empty or blank entry keeps the present setting. These tests come first because TakeMode
      // and TakeDirection read the first character without checking that there is one.
      if (c_.fld_result.empty() || c_.fld_result == " " || (mode ? TakeMode() : TakeDirection())) break;
      s_.error_beep();
    }
    PaintLabel(row, label_cells, false);
    // Shows the stored settings in place of what was typed, so a typed "n" appears as "N" and an
    // entry left with Esc disappears.
    ShowLetters();
    return key;
  }

  bool TakeMode() {
    const char letter = common::upper_char(c_.fld_result[0]);
    const std::string letters = "AND";
    const size_t at = letters.find(letter);
    if (at == std::string::npos) return false;
    // The mode is the letter's place in "AND" counted from 1: "N" is found at 1 and gives 2.
    // ModeLetter goes the other way with the same string, so both must keep the same order.
    r_.RecordMode = static_cast<int16_t>(at + 1);
    return true;
  }

  bool TakeDirection() {
    const char letter = common::upper_char(c_.fld_result[0]);
    if (letter != 'F' && letter != 'R') return false;
    const int16_t direction = letter == 'F' ? 1 : -1;
    // The ends are swapped just when the direction really changes; otherwise confirming "R" a
    // second time would turn them back.
    if (direction != r_.WalkDirection) {
      r_.WalkDirection = direction;
      walk_.SwapEnds();
      r_.DirectionChanged = true;
    }
    return true;
  }

  std::string EditRecordNumber(bool end) {
    const int row = end ? kEndRow : kStartRow;
    Enter(row, 24, end ? "Ending record number" : "Starting record number");
    std::string key;
    uint16_t& record = end ? r_.EndRecord : r_.StartRecord;
    for (;;) {
      key = Entry(row, kRecordCol, 5, std::to_string(record));
      // Esc and F9 leave before the typed number is looked at, so the range keeps its old value.
      if (key == common::kEscKey || key == b_.key_f9) break;
      if (!Moves(key)) continue;
      if (c_.fld_result.empty()) break;
      const double number = expr::ReadNumber(c_.fld_result);
      if (number > 0) {
        // The limit is applied while the number is still a double, so 99999 becomes 65535 before
        // it is converted. Zero, negative numbers and text that reads as 0 are refused with a
        // beep.
        record = SaturateRecord(static_cast<int64_t>(std::min(number, 65535.0)));
        ShowRecordNumber(row, record);
        OrderTest();
        break;
      }
      s_.error_beep();
    }
    PaintLabel(row, 24, false);
    return key;
  }

  std::string EditKeyValue(bool end) {
    const int row = end ? kEndRow : kStartRow;
    ShowKeyLine(end);
    PaintLabel(row, 16, true);
    std::string key;
    for (;;) {
      // Fetched again on each round, because F1 and F2 replace the value and the next entry must
      // start from the new one.
      const std::string shown = end ? r_.EndKeyDisplay : r_.StartKeyDisplay;
      key = Entry(row, kValueCol, KeyFieldLength(), shown);
      if (key == b_.key_f1 || key == b_.key_f2) {
        // F1 asks for the previous key, F2 for the next. When there is none, the range is
        // unchanged and the old value is shown again after the beep.
        if (!walk_.StepKeyValue(end, key == b_.key_f1)) s_.error_beep();
        ShowKeyValue(row, end ? r_.EndKeyDisplay : r_.StartKeyDisplay);
        OrderTest();
        continue;
      }
      if (key == common::kEscKey || key == b_.key_f9) break;
      if (!Moves(key)) continue;
      const std::string initial = shown.substr(0, static_cast<size_t>(KeyFieldLength()));
      // Compared with the text as the field showed it, cut to the field length; otherwise a value
      // of 80 characters in a field of 60 would look edited. An unchanged value is not searched
      // again, so the end keeps the very entry it was on.
      if (common::trim_right(c_.fld_result) != common::trim_right(initial)) {
        walk_.TypeKeyValue(end, c_.fld_result);
        ShowKeyValue(row, end ? r_.EndKeyDisplay : r_.StartKeyDisplay);
        OrderTest();
      }
      break;
    }
    PaintLabel(row, 16, false);
    return key;
  }

  int KeyFieldLength() const {
    // 19 is also the width to which the walk formats numeric keys. Character fields follow the key
    // length within 1 to 60, so a length of 0 still gives one cell.
    if (r_.KeyType == 'N') return 19;
    if (r_.KeyType == 'D') return 10;
    return std::clamp<int>(r_.KeyLength, 1, kValueWidth);
  }

  void ShowKeyLine(bool end) {
    s_.use(Colour::kNormal);
    s_.at(kHelpRow, 1);
    s_.blank_line();
    // The hint depends on the help setting, but the F1 and F2 captions are shown either way.
    if (b_.show_help != 0) s_.print_in(Colour::kHelp, 1, end ? "Ending key value    " : "Starting key value    ");
    common::show_caption(s_, "F1", "Prev. key value  ");
    common::show_caption(s_, "F2", "Next key value");
  }

  std::string ModeLetter() const { return std::string(1, "AND"[r_.RecordMode - 1]); }
  std::string DirectionLetter() const { return r_.WalkDirection > 0 ? "F" : "R"; }

  void Draw() {
    common::open_screen(s_, "   R a n g e");
    s_.at(25, 1);
    common::show_caption(s_, "F9", "Change Primary Index   ");
    common::show_caption(s_, "F10", "Continue");
    s_.at(6, 1);
    s_.print_in(Colour::kNormal, 1, "Primary Index : ");
    s_.print_in(Colour::kNormal, 2,
                walk_.SearchListInUse() ? std::string("Search List")
                : ByIndex()             ? b_.index_label
                                        : "Record Number");
    // Must come before the letters are printed: ModeLetter uses the mode as an index into its
    // string, and a mode outside the known three would miss the letters.
    if (r_.RecordMode != kModeNotDeleted && r_.RecordMode != kModeDeleted) r_.RecordMode = kModeAll;
    s_.at(kModeRow, 1);
    PrintHot({"Mode :  ", "A", "ll, ", "N", "ot deleted, ", "D", "eleted  : "});
    s_.at(kDirectionRow, 1);
    PrintHot({"Direction :  ", "F", "orward, ", "R", "everse      : "});
    ShowLetters();
    if (!walk_.SearchListInUse()) {
      s_.at(kStartRow, 1);
      s_.print_in(Colour::kNormal, 1, ByIndex() ? "Starting value : " : "Starting record number : ");
      s_.at(kEndRow, 1);
      s_.print_in(Colour::kNormal, 1, ByIndex() ? "Ending value   : " : "Ending record number   : ");
      if (ByIndex()) {
        ShowKeyValue(kStartRow, r_.StartKeyDisplay);
        ShowKeyValue(kEndRow, r_.EndKeyDisplay);
      } else {
        ShowRecordNumber(kStartRow, r_.StartRecord);
        ShowRecordNumber(kEndRow, r_.EndRecord);
      }
      OrderTest();
    }
  }

  // Texts at the odd positions are the key letters, shown in the key colour.
  void PrintHot(std::initializer_list<std::string_view> parts) {
    bool hot = false;
    for (std::string_view part : parts) {
      s_.print_in(hot ? Colour::kBar : Colour::kNormal, 1, part);
      hot = !hot;
    }
  }

  void ShowLetters() {
    s_.at(kModeRow, kLetterCol);
    s_.print_in(Colour::kNormal, 2, ModeLetter());
    s_.at(kDirectionRow, kLetterCol);
    s_.print_in(Colour::kNormal, 2, DirectionLetter());
  }

  void ShowRecordNumber(int row, uint16_t record) {
    s_.at(row, kRecordCol);
    // The blanks wipe out the digits of a longer number shown before, as when 65535 is replaced by
    // 7.
    s_.print_in(Colour::kNormal, 2, std::to_string(record) + "     ");
  }

  void ShowKeyValue(int row, const std::string& value) {
    s_.at(row, kValueCol);
    s_.use(Colour::kNormal, 2);
    s_.scr_count = kValueWidth;
    // All 60 cells are cleared first, since a shorter value would leave the end of the former one
    // standing.
    s_.blank_at();
    s_.print_in(Colour::kNormal, 2, value.substr(0, kValueWidth));
  }

  // The warning when the end lies before the start in the walking direction; a descending index is
  // not checked.
  void OrderTest() {
    int order = 0;  // <0: start before end, >0: start after end
    if (!ByIndex()) {
      order = r_.StartRecord < r_.EndRecord ? -1 : r_.StartRecord > r_.EndRecord ? 1 : 0;
    } else if (!r_.DescendingKey) {
      if (r_.KeyType == 'C') {
        // Capitals are compared here, so start and end values differing just in case count as
        // equal and give no warning.
        const int c = common::upper_cased(r_.StartKeyDisplay).compare(common::upper_cased(r_.EndKeyDisplay));
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
      } else {
        // Numbers and dates are compared by value: as text, "10" would come before "9".
        const double start = walk_.KeyNumber(r_.StartKeyDisplay), finish = walk_.KeyNumber(r_.EndKeyDisplay);
        order = start < finish ? -1 : start > finish ? 1 : 0;
      }
    }
    // Start 50 and end 10 give order 1, which warns when walking forward but not in reverse. Equal
    // ends leave order at 0 and warn in neither direction.
    const bool warn = r_.WalkDirection > 0 ? order > 0 : order < 0;
    s_.at(kWarningRow, 1);
    s_.use(Colour::kNormal);
    // The row is cleared before the decision, so a warning from an earlier value goes away once
    // the order is right. The warning does not stop the user from going on.
    s_.blank_line();
    if (!warn) return;
    s_.at(kWarningRow, 5);
    s_.print_in(Colour::kBright, 3, "Warning:  Ending value will not be reached !");
  }

  common::Console& c_;
  common::Screen& s_;
  const common::SharedBlock& b_;
  RecordWalk& walk_;
  RangeState& r_;
};

}  // namespace

// The run object lives for this one call; the outcome stays in the walk, as its range and, after
// F10, its position.
ScreenEnd RangeScreen(common::Console& c, RecordWalk& walk) {
  RangeRun run(c, walk);
  return run.Run();
}

}  // namespace kv::exporter
