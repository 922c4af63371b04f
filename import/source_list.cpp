// The file list of the source file dialog: 64 names a page in four columns of 16, chosen with the
// menu cursor, by paging, or by typing a name; see source_dialog.h.
#include <algorithm>

#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/line_editor.h"
#include "common/pick_list.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "import/option_rows.h"
#include "import/source_dialog.h"

namespace kv::import {
namespace {

using common::Colour;

constexpr int kFirstRow = 4;
constexpr int kRowsPerColumn = 16;
constexpr int kColumnStep = 20;
constexpr int kBarWidth = 12;
constexpr int kNameRow = 24;
constexpr int kKeyRow = 25;
constexpr int kTypedLength = 12;
constexpr char kEntryMark = static_cast<char>(221);

// Both rows are blanked first, so this also removes a typed name or captions of the page before.
// With 100 names the first page shows 64 and offers only PgDn; the second starts at 64, shows 36
// and offers only PgUp.
void draw_key_line(ImportProgram& p, int start, int shown, int count) {
  common::Screen& s = p.screen();
  s.use(Colour::kNormal, 1);
  for (int row = kNameRow; row <= kKeyRow; ++row) {
    s.at(row, 1);
    s.blank_line();
  }
  s.at(kKeyRow, 1);
  common::show_caption(s, "F4", "Change Drive/Path/Extension   ");
  if (start > 0) common::show_caption(s, "PgUp", "prev. page   ");
  if (start + shown < count) common::show_caption(s, "PgDn", "next page");
}

int draw_page(ImportProgram& p, const SourceDialogText& text, const std::vector<std::string>& names, int start) {
  common::Screen& s = p.screen();
  common::open_screen(s, text.ListTitle);
  const int count = static_cast<int>(names.size());
  const int shown = std::min(kNamesPerPage, count - start);
  for (int i = 0; i < shown; ++i) {
    // Names run down a column before going on to the next: entry 17 of a page stands on row 5,
    // column 21.
    s.at(kFirstRow + i % kRowsPerColumn, 1 + (i / kRowsPerColumn) * kColumnStep);
    s.print_in(Colour::kBright, 1, names[static_cast<size_t>(start + i)]);
  }
  draw_key_line(p, start, shown, count);
  return shown;
}

// The positions given here must agree with those draw_page prints at, or the bar would lie beside
// the names. choose_from_list also relies on the list returning on letters and function keys,
// which the flags ask for.
common::PickList page_pick(int shown, int current) {
  common::PickList pick;
  pick.pk_flags = common::pick::kFunctionKeysEnd | common::pick::kColumns | common::pick::kKeepPromptPosition |
                  common::pick::kKeepCurrent | common::pick::kNoHelp | common::pick::kLetterEnds |
                  common::pick::kBarWidth;
  pick.pk_count = static_cast<int16_t>(shown);
  pick.pk_current = static_cast<int16_t>(current);
  pick.pk_first_row = kFirstRow;
  pick.pk_row_step = 1;
  pick.pk_first_col = 1;
  pick.pk_col_step = kColumnStep;
  pick.pk_per_column = kRowsPerColumn;
  pick.pk_bar_width = kBarWidth;
  pick.pk_prompt_row = kNameRow;
  pick.pk_prompt_col = 1;
  return pick;
}

bool is_letter_key(const std::string& key) { return key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z'; }

// The typed name's entry in the list, or -1. A list of files (list mode 0) is searched with the
// extension added to a name typed without one; a list of databases holds names only.
int find_typed(const std::vector<std::string>& names, std::string typed, const std::string& extension, int list_mode) {
  common::upper_case(typed);
  typed = common::trim_right(typed);
  // With extension "TXT", a typed "readme" is looked for as "README.TXT". A name typed with a
  // point is taken as it is, so "A." finds a file without an extension once the blanks of its
  // entry are trimmed.
  if (list_mode == 0 && typed.find('.') == std::string::npos) typed += "." + extension;
  for (size_t i = 0; i < names.size(); ++i) {
    if (common::trim_right(names[i]) == typed) return static_cast<int>(i);
  }
  return -1;
}

// A name typed on row 24, starting with the letter that opened the entry (the cursor after it, so
// that typing goes on). The chosen entry, or -1 when the entry was left empty or by another key.
int typed_name(ImportProgram& p, const std::vector<std::string>& names, const std::string& letter, int list_mode) {
  common::Screen& s = p.screen();
  const common::SharedBlock& b = p.shared;
  common::FieldEdit edit;
  // `letter` refers to console.key in the caller, so it must be copied here, before the key that
  // ends the edit is stored there.
  edit.initial = letter;
  edit.cursor = 1;
  edit.keep_text = true;
  for (;;) {
    s.at(kNameRow, 1);
    s.print_in(Colour::kNormal, 1, std::string(1, kEntryMark));
    const common::ColourPair normal = s.pair(Colour::kNormal, 1);
    edit.row = kNameRow;
    edit.col = 2;
    edit.fg = normal.fg;
    edit.bg = normal.bg;
    // Twelve characters hold the longest name of a file: eight, the point and three.
    edit.max_length = edit.width = kTypedLength;
    common::edit_field(p.pc, s.adapter(), edit);
    p.console.key = common::key_text(edit.key);
    if (p.console.key == b.key_quit) p.console.quit();
    const bool enter = p.console.key == common::kEnterKey || p.console.key == b.key_f10;
    if (!enter || edit.result.empty()) return -1;
    const int found = find_typed(names, edit.result, p.state.SourceExtension, list_mode);
    if (found >= 0) return found;
    s.error_beep();
    // After a name that is not in the list, the text stays for correction, with the cursor behind
    // its last non-blank character.
    edit.initial = edit.text;
    edit.cursor = static_cast<int>(common::trim_right(edit.text).size());
  }
}

}  // namespace

// Shows one page at a time and returns once a name is chosen or the user goes back. `names` must
// not be empty, which SelectSourceFile checks before the call.
bool choose_from_list(ImportProgram& p, const SourceDialogText& text, const std::vector<std::string>& names) {
  const common::SharedBlock& b = p.shared;
  const int count = static_cast<int>(names.size());
  int start = 0;
  int shown = draw_page(p, text, names, start);
  common::PickList pick = page_pick(shown, 0);
  for (;;) {
    common::pick_list(p.console, pick);
    const std::string& key = p.console.key;
    int chosen = -1;
    // pk_current counts from 0 within the page, so the start of the page is added: entry 3 of the
    // page starting at 64 is names[67]. F10 takes the entry under the bar.
    if (pick.pk_number > 0 || key == b.key_f10) chosen = start + pick.pk_current;
    if (key == b.key_f4 || key == common::kEscKey) return false;
    if (key == b.key_pgup || key == b.key_pgdn) {
      const bool back = key == b.key_pgup;
      // start moves in whole pages from 0, so it stays a multiple of 64 and cannot fall below 0. A
      // page key with no page to go to is passed over without a beep.
      if ((back && start > 0) || (!back && start + kNamesPerPage < count)) {
        start += back ? -kNamesPerPage : kNamesPerPage;
        shown = draw_page(p, text, names, start);
        // The new page may hold fewer names than the one before, so the pick list is built anew
        // with its bar on the first entry.
        pick = page_pick(shown, 0);
      }
      continue;
    }
    if (chosen < 0 && is_letter_key(key)) {
      chosen = typed_name(p, names, key, text.ListMode);
      if (chosen < 0) {
        p.screen().at(kNameRow, 1);
        // One more than the typed length, for the mark in front of the field.
        p.screen().scr_count = kTypedLength + 1;
        p.screen().blank_at();
        draw_key_line(p, start, shown, count);
      }
    } else if (chosen < 0) {
      p.screen().error_beep();
    }
    if (chosen >= 0) {
      // An extension shorter than three characters still has its blanks in the list; they are
      // trimmed because OpenSource joins this name to the path as it stands.
      p.state.SourceName = common::trim_right(names[static_cast<size_t>(chosen)]);
      return true;
    }
  }
}

}  // namespace kv::import
