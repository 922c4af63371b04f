// The field selection screen; see field_selection.h.
//
// One object per visit of the screen: `Run` draws the page and reads keys in list mode; a capital
// letter switches to search mode (`Search`), where a field name is typed on row 24.
#include "export/field_selection.h"

#include <algorithm>

#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/prompts.h"
#include "common/text_utils.h"

namespace kv::exporter {
namespace {

using common::Colour;

// Lets the user mark the fields to export in a scrolling list, by cursor keys or by typing a name.
// `Run` reads the keys and passes them to `ListKey` or `Search`, which move the cursor, change
// `FieldSelected` and redraw. Position is kept in `FieldSelection` and obeys one rule:
// `CurrentField` equals `PageTop` plus `CursorRow`. Fields count from 1, while `CursorRow` and
// `PageLast` count from 0. `DrawPage` sets `PageLast`, so a change of `PageTop` needs a redraw
// before the page's end is used.
constexpr int kFirstListRow = 3;
constexpr int kRowsPerPage = 20;
constexpr int kLastRowIndex = kRowsPerPage - 1;  // 19
// One less than the rows of a page, so neighbouring pages share a line: fields 1 to 20, then 20 to
// 39.
constexpr int kPageStep = 19;
constexpr int kNameCol = 2;
constexpr int kTypeCol = 20;
constexpr int kNameWidth = 10;
constexpr int kHelpRow = 24;
constexpr int kKeyRow = 25;
constexpr char kSelectedMark = 16;

class FieldScreen {
 public:
  FieldScreen(common::Console& c, FieldSelection& f) : c_(c), s_(c.screen), b_(c.shared), f_(f) {}

  // Resets the cursor and page but not `FieldSelected`, so marks in the caller's selection survive
  // a second visit. Esc keeps the marks too, but leaves `SelectedFieldCount` untouched.
  ScreenEnd Run(int16_t& SelectedFieldCount) {
    f_.LastListedField = ListedFieldCount(b_);
    f_.CurrentField = 1;
    f_.PageTop = 1;
    f_.CursorRow = 0;
    common::open_screen(s_, "F i e l d   S e l e c t i o n");
    s_.at(2, kNameCol);
    s_.print_in(Colour::kBright, 1, "Field");
    s_.at(2, kTypeCol);
    s_.print_in(Colour::kNormal, 1, "Type");
    ShowKeyLines();
    common::hide_cursor(c_.pc);
    DrawPage();
    for (;;) {
      common::get_key(c_);
      const std::string& k = c_.key;
      if (k == b_.key_f10) {
        SelectedFieldCount = CountSelected(f_);
        return ScreenEnd::kContinue;
      }
      if (k == common::kEscKey) return ScreenEnd::kBack;
      if (k == b_.key_quit) {
        c_.quit();
      } else if (k.size() == 1 && k[0] >= 'A' && k[0] <= 'Z') {
        Search(k[0]);
      } else {
        ListKey(k);
      }
    }
  }

 private:
  void ListKey(const std::string& k) {
    if (k == b_.key_up) return Up();
    if (k == b_.key_down || k == common::kSpaceKey) return Down();
    if (k == b_.key_pgdn) return PageDown();
    if (k == b_.key_pgup) return PageUp();
    if (k == b_.key_home) return MoveTo(f_.PageTop);
    if (k == b_.key_end) return MoveTo(f_.PageTop + f_.PageLast);
    if (k == b_.key_ctrl_home) return JumpTo(1, 1);
    // Puts the last field on the bottom row: with 45 fields the page starts at 26. With 12 fields
    // the top is held at 1 and the cursor stands on row index 11.
    if (k == b_.key_ctrl_end) return JumpTo(f_.LastListedField, std::max(1, f_.LastListedField - kPageStep));
    if (k == common::kEnterKey) return Toggle();
    if (k == b_.key_f3) return SelectAll();
  }

  bool Listed() const { return f_.LastListedField >= 1; }

  void Up() {
    if (f_.CurrentField < 2) return;
    --f_.CurrentField;
    // On the top row the page scrolls by one field and the cursor row stays 0.
    if (f_.CursorRow == 0) {
      --f_.PageTop;
      DrawPage();
    } else {
      MoveTo(f_.CurrentField);
    }
  }

  void Down() {
    if (f_.CurrentField >= f_.LastListedField) return;
    if (f_.CursorRow == kLastRowIndex) {
      ++f_.PageTop;
      // On the bottom row only the page moves: `PageTop` goes from 1 to 2 and the cursor, still at
      // row index 19, stands on field 21.
      f_.CurrentField = f_.PageTop + kLastRowIndex;
      DrawPage();
    } else {
      MoveTo(f_.CurrentField + 1);
    }
  }

  void PageDown() {
    if (!Listed()) return;
    f_.PageTop += kPageStep;
    // The step would pass the end, so the last full page is shown instead. With 45 fields and the
    // page at 39, the top becomes 58, then 26, with the cursor on 45.
    if (f_.LastListedField <= f_.PageTop) {
      f_.CurrentField = f_.LastListedField;
      f_.PageTop = f_.CurrentField - kPageStep;
      f_.CursorRow = kLastRowIndex;
    } else {
      // The field at the same row of the new page; on a short last page the last field.
      f_.CurrentField = std::min(f_.CurrentField + kPageStep, f_.LastListedField);
      f_.CursorRow = f_.CurrentField - f_.PageTop;
    }
    // Corrects a list shorter than a page. With 12 fields the branch above gives a top of -7; here
    // it becomes 1, with the cursor on field 12 at row index 11.
    if (f_.PageTop < 1) {
      f_.PageTop = 1;
      f_.CurrentField = f_.LastListedField;
      f_.CursorRow = f_.CurrentField - 1;
    }
    DrawPage();
  }

  void PageUp() {
    if (f_.CurrentField == 1) return;
    f_.PageTop -= kPageStep;
    // Field and top move by the same amount, so the cursor keeps its row unless the top falls
    // below 1, which sends it to field 1.
    f_.CurrentField -= kPageStep;
    if (f_.PageTop < 1) {
      f_.CurrentField = 1;
      f_.PageTop = 1;
      f_.CursorRow = 0;
    }
    DrawPage();
  }

  // The cursor to `field` with `top` as the first field of the page, and the page drawn.
  void JumpTo(int field, int top) {
    // `field` must lie within the page that starts at `top`, since `CursorRow` is taken from their
    // difference without a check.
    if (!Listed()) return;
    f_.CurrentField = field;
    f_.PageTop = top;
    f_.CursorRow = field - top;
    DrawPage();
  }

  // The cursor to `field` on the page shown.
  void MoveTo(int field) {
    if (!Listed()) return;
    // The old highlight is removed while `CursorRow` still holds the old row; after the
    // assignments below it would stay on the screen. Only colours change, so `field` must already
    // be on the page.
    PaintCursor(false);
    f_.CurrentField = field;
    f_.CursorRow = field - f_.PageTop;
    PaintCursor(true);
  }

  void Toggle() {
    if (!Listed()) return;
    f_.FieldSelected[static_cast<size_t>(f_.CurrentField)] = !f_.FieldSelected[static_cast<size_t>(f_.CurrentField)];
    // Redrawing the row wipes the highlight, so it is painted again. The step down afterwards lets
    // repeated Enter keys mark one field after another.
    DrawRow(f_.CursorRow);
    PaintCursor(true);
    Down();
  }

  void SelectAll() {
    for (int n = 1; n <= f_.LastListedField; ++n) {
      // Fields of type 'M' are passed over, not cleared: one marked by Enter stays marked.
      if (b_.field_type[static_cast<size_t>(n)] != 'M') f_.FieldSelected[static_cast<size_t>(n)] = true;
    }
    DrawPage();
    Down();
  }

  // Search mode: a field name typed on row 24; Enter toggles the field of that name.
  void Search(char letter) {
    f_.TypedName = std::string(1, letter);
    for (;;) {
      ShowTypedName();
      common::get_key(c_);
      const std::string& k = c_.key;
      if (k == common::kEnterKey) return FinishSearch();
      if (k == common::kEscKey) {
        ShowKeyLines();
        return JumpTo(1, 1);
      }
      if (k == b_.key_quit) {
        c_.quit();
      } else if (k == common::kBackspaceKey) {
        // The name holds at least one character here, because the loop ends as soon as it becomes
        // empty.
        f_.TypedName.pop_back();
      } else if (k.size() == 1 && NameChar(common::upper_char(k[0]))) {
        f_.TypedName += common::upper_char(k[0]);
      } else {
        s_.error_beep();
      }
      // Deleting the last letter or typing an eleventh character ends search mode without marking
      // a field.
      if (f_.TypedName.empty() || f_.TypedName.size() > static_cast<size_t>(kNameWidth)) {
        ShowKeyLines();
        return;
      }
    }
  }

  static bool NameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

  void FinishSearch() {
    ShowKeyLines();
    int found = 0;
    for (int n = 1; n <= f_.LastListedField && found == 0; ++n) {
      // The whole name must match, and typed letters are in capitals. The first field of that name
      // wins.
      if (b_.field_name[static_cast<size_t>(n)] == f_.TypedName) found = n;
    }
    if (found == 0) {
      s_.error_beep();
      return;
    }
    // A field off the page becomes the top of a new one. If fields 1 to 20 are shown and 33 is
    // found, the page starts at 33; `Toggle` marks it and moves on to 34.
    if (found < f_.PageTop || found > f_.PageTop + f_.PageLast) {
      JumpTo(found, found);
    } else {
      MoveTo(found);
    }
    Toggle();
  }

  void ShowTypedName() {
    std::string shown = f_.TypedName;
    // Shows the room left, so "NA" appears as "NA________".
    shown.resize(kNameWidth, '_');
    s_.at(kHelpRow, 1);
    s_.use(Colour::kNormal);
    // 160 cells are rows 24 and 25, so the key captions disappear too. That is why the ways out of
    // search mode call `ShowKeyLines`.
    s_.scr_count = 160;
    s_.blank_at();
    s_.print_in(Colour::kNormal, 1, shown);
  }

  void ShowKeyLines() {
    s_.use(Colour::kNormal);
    s_.at(kHelpRow, 1);
    s_.scr_count = 160;
    s_.blank_at();
    s_.at(kKeyRow, 1);
    common::show_caption(s_, "F3", "Select All  ");
    common::show_caption(s_, "F10", "Continue");
  }

  void DrawPage() {
    s_.use(Colour::kNormal);
    s_.at(kFirstListRow, 1);
    s_.scr_count = kRowsPerPage * 80;
    s_.blank_at();
    // Set before the rows are drawn, as the loop depends on it. An empty list gives 0 - 1 = -1, so
    // no row is drawn and no cursor painted.
    f_.PageLast = std::min(kLastRowIndex, f_.LastListedField - f_.PageTop);
    for (int row = 0; row <= f_.PageLast; ++row) DrawRow(row);
    if (Listed()) PaintCursor(true);
  }

  void DrawRow(int row) {
    const auto n = static_cast<size_t>(f_.PageTop + row);
    std::string line(1, f_.FieldSelected[n] ? kSelectedMark : ' ');
    line += b_.field_name[n];
    // The mark takes column 1 and the name starts at column 2; filling up to 19 characters puts
    // the type at column 20, under its heading. A 'C' field of length 30 ends in "C:30".
    line.resize(kTypeCol - 1, ' ');
    line += static_cast<char>(b_.field_type[n]);
    if (b_.field_type[n] == 'C') line += ":" + std::to_string(b_.field_length[n]);
    s_.at(kFirstListRow + row, 1);
    s_.use(Colour::kNormal);
    s_.scr_count = 80;
    s_.blank_at();
    s_.print_in(Colour::kNormal, 1, line);
  }

  void PaintCursor(bool on) {
    s_.at(kFirstListRow + f_.CursorRow, kNameCol);
    s_.scr_count = kNameWidth;
    s_.paint_in(on ? Colour::kSelect : Colour::kNormal);
  }

  common::Console& c_;
  common::Screen& s_;
  const common::SharedBlock& b_;
  FieldSelection& f_;
};

}  // namespace

// Drops blank names from the end only; a blank name between others keeps its place, so field
// numbers do not shift. With a count of 5 and names 4 and 5 blank, the result is 3. The clamp
// keeps the index inside the field slots.
int ListedFieldCount(const common::SharedBlock& shared) {
  int last = std::clamp<int>(shared.field_count, 0, common::kFieldSlots - 1);
  while (last > 0 && common::trim(shared.field_name[static_cast<size_t>(last)]).empty()) --last;
  return last;
}

// Relies on `LastListedField`, which `Run` sets; marks beyond it are not counted.
int16_t CountSelected(const FieldSelection& selection) {
  int16_t count = 0;
  for (int n = 1; n <= selection.LastListedField; ++n)
    count = static_cast<int16_t>(count + (selection.FieldSelected[static_cast<size_t>(n)] ? 1 : 0));
  return count;
}

ScreenEnd SelectFields(common::Console& c, FieldSelection& selection, int16_t& SelectedFieldCount) {
  FieldScreen screen(c, selection);
  return screen.Run(SelectedFieldCount);
}

}  // namespace kv::exporter
